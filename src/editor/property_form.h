#pragma once

#include "dialogs/key_filters.h"

#include <QFrame>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TImageInfo;
class TItemInfo;
class TPageListModel;

// What some controls need besides the item: the pages (link targets go by page name) and
// the selected page (image names, associate choices).
struct TPropertyContext
{
    const TPageListModel *pages = nullptr;
    const TImageInfo *page = nullptr;
};

// One control of a property page bound to one item property (TItemProperty id). The apply
// compares value() with each selected item and writes the ones that differ.
struct TPropertyField
{
    QByteArray id;
    // Written into the first selected item only; disabled while several are selected.
    bool perItem = false;
    QList<QWidget *> widgets;
    // The value the control stands for; invalid when it holds none (a font size that is
    // not a whole number), so the item keeps its own.
    std::function<QVariant(const TPropertyContext &)> value;
    std::function<void(const TItemInfo &, const TPropertyContext &)> fill;
};

// The small coloured square of a property page. Holds a Windows colour 0x00BBGGRR.
class TColorSquare : public QFrame
{
    Q_OBJECT
public:
    explicit TColorSquare(QWidget *parent);
    qint32 color() const { return m_color; }
    void setColor(qint32 color);
    // When set and false, a click does nothing (the shadow colour while Shadow is off).
    std::function<bool()> active;

signals:
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint32 m_color = 0;
};

// One page of the notebook, built from a list of controls: a label column and a control
// column. Each builder call makes the control, binds it to its property and connects the
// user actions that apply it to changed().
class TPropertyForm : public QWidget
{
    Q_OBJECT
public:
    TPropertyForm(int itemKind, const QString &caption, QWidget *parent);

    int itemKind() const { return m_kind; }
    const QList<TPropertyField> &fields() const { return m_fields; }
    void fill(const TItemInfo &item, const TPropertyContext &context);
    // Per-item controls enabled for one selected item, disabled for several.
    void setPerItemEnabled(bool enabled);

    // Builders; label is the caption before the control (empty for none).
    QSpinBox *spin(const char *id, const char *editName, const char *upDownName, const QString &label,
                   int minimum, int defaultValue);
    TColorSquare *color(const char *id, const char *name, const QString &label, qint32 defaultColor,
                        bool onRelease = false);
    QAbstractButton *check(const char *id, const char *name, const QString &label);
    // A list of fixed entries whose index is the property's value.
    QComboBox *choice(const char *id, const char *name, const QString &label, const QStringList &items);
    QComboBox *fontName(const char *id, const char *name, const QString &label);
    // Left, center, right or the start of the writing (TTextAlignment).
    QComboBox *alignment(const char *id, const char *name, const QString &label);
    QComboBox *fontSize(const char *id, const char *name, const QString &label, int defaultSize,
                        bool filtered);
    QLineEdit *edit(const char *id, const char *name, const QString &label, bool perItem = false);
    // A memo; apply on key and mouse release unless the caller connects its own actions.
    QPlainTextEdit *memo(const char *id, const char *name, const QString &label, bool perItem = false,
                         bool applyOnRelease = true);
    // A memo with a "..." button beside it; the button emits pickFile(picker).
    QPlainTextEdit *fileMemo(const char *id, const char *name, const char *buttonName, const QString &label,
                             int picker, TKeyPressFilter filter = nullptr, bool perItem = false);
    QComboBox *linkPages(const char *id, const char *name, const QString &label, bool perItem = false);
    // The two link radio buttons; the url memo and page combo follow them (updateLinkControls).
    void linkType(const char *pageName, const char *webName, const QString &pageLabel, const QString &webLabel,
                  QComboBox *pages, QWidget *url);
    void addRow(const QString &label, QWidget *control, bool perItem = false, QWidget *extra = nullptr);
    QLabel *lastLabel() const { return m_lastLabel; }

    void registerField(TPropertyField field) { m_fields.append(std::move(field)); }
    TPropertyField &lastField() { return m_fields.last(); }
    void addPerItemWidget(QWidget *widget) { addPerItem(widget); }
    // Enables the link page combo or the url memo by the selected radio button.
    void updateLinkControls();
    QGridLayout *grid() const { return m_grid; }

signals:
    // The user changed a control: the page's apply runs.
    void changed();
    void pickFile(int picker);

private:
    void addPerItem(QWidget *widget);

    int m_kind;
    QGridLayout *m_grid;
    QList<TPropertyField> m_fields;
    QList<QWidget *> m_perItem;
    QLabel *m_lastLabel = nullptr;
    QAbstractButton *m_linkPage = nullptr;
    QComboBox *m_linkPages = nullptr;
    QWidget *m_linkUrl = nullptr;
};

// Runs an action on key or mouse releases in a widget (and its viewport); drops Enter
// when asked, for memos that hold one line.
class TReleaseWatcher : public QObject
{
    Q_OBJECT
public:
    enum Events { KeyRelease = 1, MouseRelease = 2 };
    TReleaseWatcher(QWidget *widget, int events, std::function<void(bool key)> action, bool dropEnter = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_events;
    std::function<void(bool)> m_action;
    bool m_dropEnter;
};

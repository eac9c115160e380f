#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TShowcaseDocument;

// What the property area shows with no item selected: the page's own settings (its name,
// background and size, and how many items it holds), following the document. Renaming and
// the background go through the window's own commands (the signals below).
class TPagePropertiesView : public QWidget
{
    Q_OBJECT
public:
    TPagePropertiesView(TShowcaseDocument *document, QWidget *parent);

    QLineEdit *nameField() const { return m_name; }

signals:
    void nameEdited(const QString &name);
    void nameEditingFinished();
    void backgroundRequested();

private:
    void refresh();

    TShowcaseDocument *m_document;
    QLabel *m_title;
    QLineEdit *m_name;
    QLabel *m_background;
    QPushButton *m_setBackground;
    QLabel *m_size;
    QLabel *m_items;
};

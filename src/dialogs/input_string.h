#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The kind of text the input dialog asks for; picks the key filter of its field.
enum TStringType : int { stString = 0, stInteger = 1, stFloat = 2, stFile = 3, stDirectory = 4 };

// The single-line input dialog. Made, shown and released by InputString.
class TfrmInputString : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInputString(QWidget *parent = nullptr);

    QString showcaption() const { return Fshowcaption; }
    QString value() const { return Fvalue; }
    bool Exists() const { return FExists; }
    TStringType StringType() const { return FStringType; }
    void Setshowcaption(const QString &value) { Fshowcaption = value; }
    void Setvalue(const QString &value) { Fvalue = value; }
    void SetExists(bool value) { FExists = value; }
    void SetStringType(TStringType value) { FStringType = value; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void edtStringChange(const QString &text);

    QString Fshowcaption;
    QString Fvalue;
    QString FinitValue;
    TStringType FStringType = stString;
    bool FExists = false;
    bool m_filterAttached = false;

    QTabWidget *m_tabs;
    QLabel *lblHint2;
    QLabel *lblHint;
    QLineEdit *edtString;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

// Asks for one line of text; the answer after OK, an empty text after Cancel. An empty
// result therefore means cancelled or left empty.
QString InputString(const QString &caption, const QString &value, TStringType stringType, bool exists = false,
                    QWidget *parent = nullptr);

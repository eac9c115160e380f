#pragma once

#include <QChar>
#include <QObject>

class QWidget;

// Key filters for text fields. Each is given the field (a QLineEdit or an editable
// QComboBox) and the typed character before it is inserted; a refused character is
// replaced by QChar(0). The file and folder filters show an error box on refusal.
void FileNameKeyPress(QWidget *sender, QChar &key);
void DirectoryKeyPress(QWidget *sender, QChar &key);
void IntegerKeyPress(QWidget *sender, QChar &key);
void PositiveIntKeyPress(QWidget *sender, QChar &key);
void FloatKeyPress(QWidget *sender, QChar &key);

// The fixed refusal texts of the file and folder filters.
QString fileNameRefusalText();
QString directoryRefusalText();

using TKeyPressFilter = void (*)(QWidget *sender, QChar &key);

// Runs a key filter on every character typed into a field: an event filter that drops
// the key press when the filter refuses its character. Shortcuts (Ctrl, Alt, Meta) and
// keys without a printable character (Backspace, Enter, arrows) are not filtered, so
// editing, copying and the Enter handlers keep working.
class TKeyFilter : public QObject
{
    Q_OBJECT
public:
    TKeyFilter(TKeyPressFilter filter, QWidget *field);
    // Attaches a filter to a line edit or an editable combo box (its edit part).
    static TKeyFilter *attach(QWidget *field, TKeyPressFilter filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TKeyPressFilter m_filter;
    QWidget *m_field;
};

/*
 * Key filters are plain functions that receive the field and the typed character and may clear
 * that character; TKeyFilter wraps one as a Qt event filter. attach creates the wrapper as a child
 * of the field, so it is deleted with the field, and installs it on the line edit or on the combo
 * box's edit part. eventFilter skips shortcuts and non-printable keys, passes each remaining
 * character through the filter, and swallows the key press when the filter has cleared it.
 */
#include "key_filters.h"

#include "ui_hooks.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString kFileNameRefused = QStringLiteral("\\/:*?\"<>|");
// Same set as for file names minus the two slashes, so a folder path may contain separators.
const QString kDirectoryRefused = QStringLiteral(":*?\"<>|");

// A non-editable combo box has no line edit, so it also yields nullptr here.
QLineEdit *editOf(QWidget *sender)
{
    if (auto *edit = qobject_cast<QLineEdit *>(sender))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(sender))
        return combo->lineEdit();
    return nullptr;
}

// Caret before the first character with nothing selected: where a leading "0" is refused.
bool atStartWithoutSelection(QWidget *sender)
{
    const QLineEdit *edit = editOf(sender);
    if (!edit)
        return false;
    return edit->cursorPosition() == 0 && !edit->hasSelectedText();
}

void pathKeyPress(QWidget *sender, QChar &key, const QString &refused, const QString &refusalText)
{
    const ushort code = key.unicode();
    // Only ASCII codes 32 to 127 are checked; any other character, such as an accented letter,
    // passes untouched.
    if (code < 32 || code > 127)
        return;
    if (refused.contains(key)) {
        key = QChar(0);
        // The error box is parented to the field's window, or has no parent when sender is null.
        showError(sender ? sender->window() : nullptr, refusalText);
    }
}

void numberKeyPress(QWidget *sender, QChar &key, const QString &accepted)
{
    if (key != QChar(8) && !accepted.contains(key)) {
        key = QChar(0);
        return;
    }
    // Example: typing "0" into an empty field, or in front of "12", is refused; with text
    // selected, the "0" may replace the selection.
    if (key == u'0' && atStartWithoutSelection(sender))
        key = QChar(0);
}

} // namespace

QString fileNameRefusalText()
{
    return QStringLiteral("A file name cannot contain any of the following characters \\,/,:,*,?,\",<,>,|!");
}

QString directoryRefusalText()
{
    return QStringLiteral("A Directory cannot contain any of the following characters :,*,?,\",<,>,|!");
}

void FileNameKeyPress(QWidget *sender, QChar &key)
{
    pathKeyPress(sender, key, kFileNameRefused, fileNameRefusalText());
}

void DirectoryKeyPress(QWidget *sender, QChar &key)
{
    pathKeyPress(sender, key, kDirectoryRefused, directoryRefusalText());
}

void IntegerKeyPress(QWidget *sender, QChar &key)
{
    // Each character is checked alone, never the form of the resulting text, so any order of
    // digits, "-" and "." can be typed.
    numberKeyPress(sender, key, QStringLiteral("-.0123456789"));
}

void PositiveIntKeyPress(QWidget *sender, QChar &key)
{
    numberKeyPress(sender, key, QStringLiteral(".0123456789"));
}

void FloatKeyPress(QWidget *sender, QChar &key)
{
    numberKeyPress(sender, key, QStringLiteral(",-.0123456789"));
}

TKeyFilter::TKeyFilter(TKeyPressFilter filter, QWidget *field) : QObject(field), m_filter(filter), m_field(field)
{
}

TKeyFilter *TKeyFilter::attach(QWidget *field, TKeyPressFilter filter)
{
    auto *keyFilter = new TKeyFilter(filter, field);
    // For a widget that is neither kind, the filter object is still made and returned but watches
    // nothing.
    if (QLineEdit *edit = editOf(field))
        edit->installEventFilter(keyFilter);
    return keyFilter;
}

bool TKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers shortcutModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = keyEvent->text();
    // These keys pass unfiltered, including Ctrl+V pastes and input-method text that commits more
    // than one character at once.
    if ((keyEvent->modifiers() & shortcutModifiers) || text.size() != 1 || !text.at(0).isPrint())
        return false;
    QChar key = text.at(0);
    m_filter(m_field, key);
    // Returning true consumes the key press, so the line edit never inserts the refused character.
    return key.isNull();
}

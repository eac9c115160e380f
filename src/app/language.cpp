/*
 * Text helpers for the program's translated messages. Split and decodeTextFile handle escaped,
 * quoted and byte-order-marked text. readIniSection reads one INI section into a map, which
 * LoadMessageTable copies into a message table by numeric key. The shared table behind
 * messageTable is filled by loadDefaultMessageTable or any later LoadMessageTable call. message
 * and formatMessage read from that table, so loading must come first for translated text to
 * appear.
 */
#include "language.h"

#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// The escape character makes the next character literal, and any quote character toggles quoting
// without being kept. The result always has at least one part. Example: text a,'b,c',d\,e with
// delimiter ",", escape '\' and quote "'" gives "a", "b,c" and "d,e".
QStringList Split(const QString &text, const QString &delimiter, QChar escape, const QString &quotes)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == escape) {
            // An escape at the very end of the text is dropped.
            if (i + 1 < text.size())
                current += text.at(++i);
        } else if (quotes.contains(c)) {
            quoted = !quoted;
        } else if (quoted) {
            current += c;
        } else if (!delimiter.isEmpty() && QStringView(text).mid(i).startsWith(delimiter)) {
            parts.append(current);
            current.clear();
            i += delimiter.size() - 1;
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

QString decodeTextFile(const QByteArray &bytes)
{
    // A byte-order mark picks the decoding and is stripped; text without one is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

namespace {

// Reads one section of an INI file the way the platform's profile reader does:
// keys and values trimmed, one pair of surrounding quotes dropped, first key wins.
QHash<QString, QString> readIniSection(const QString &filePath, const QString &section)
{
    QHash<QString, QString> values;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QString content = decodeTextFile(file.readAll());
    bool inSection = false;
    // Splitting on '\n' and trimming also removes a '\r' left by CRLF line ends.
    for (QStringView line : QStringView(content).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header with no ']' or an empty position for it turns the section off, so its keys
            // are ignored.
            inSection = close > 0 && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' or with an empty key (eq == 0) are skipped.
        if (eq <= 0)
            continue;
        // Keys are lowercased, so lookups must use lowercase keys; numeric keys are unaffected.
        const QString key = line.left(eq).trimmed().toString().toLower();
        QStringView value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!values.contains(key))
            values.insert(key, value.toString());
    }
    return values;
}

} // namespace

bool LoadMessageTable(QStringList &table, int lastIndex, const QString &fileName, const QString &section)
{
    if (fileName.isEmpty())
        return false;
    // Relative names are resolved against the program's own folder, never the current one.
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : applicationFolder() + fileName;
    const QHash<QString, QString> values = readIniSection(path, section);
    // Grows the table to lastIndex + 1 entries and never shrinks it.
    while (table.size() <= lastIndex)
        table.append(QString());
    for (int i = 0; i <= lastIndex; ++i) {
        // The keys are decimal indexes "0" to lastIndex. A missing or empty value keeps the entry
        // already in the table, so a partial file overrides only what it names. A file that is
        // missing or unreadable still returns true with the table unchanged.
        QString text = values.value(QString::number(i));
        if (!text.isEmpty())
            table[i] = text.replace(QStringLiteral("||"), QStringLiteral("\n"));
    }
    return true;
}

QStringList &messageTable()
{
    // Made once, on first use, with kMessageCount empty entries; every caller shares this one
    // table.
    static QStringList table(kMessageCount);
    return table;
}

QString message(int index)
{
    const QStringList &table = messageTable();
    // An index out of range gives an empty string instead of failing.
    return index >= 0 && index < table.size() ? table.at(index) : QString();
}

bool loadDefaultMessageTable()
{
    return LoadMessageTable(messageTable(), kMessageCount - 1, QStringLiteral("Language/English.lng"),
                            QStringLiteral("Strings"));
}

QString formatMessage(const QString &pattern, const QVariantList &arguments)
{
    QString result;
    result.reserve(pattern.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A '%' at the very end is kept as it is.
        if (c != u'%' || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        const QChar kind = pattern.at(i + 1);
        if (kind == u'%') {
            result += u'%';
        } else if (kind == u's' || kind == u'd') {
            if (next < arguments.size())
                result += arguments.at(next).toString();
            ++next;
        } else {
            // An unknown sequence such as "%x" keeps the '%', and the next character is handled on
            // the next pass.
            result += c;
            continue;
        }
        ++i;
    }
    return result;
}

QString formatMessage(int index, const QVariantList &arguments)
{
    return formatMessage(message(index), arguments);
}

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The message table: 256 texts addressed by number, loaded once at start from
// Language/English.lng, section "Strings". Window translation lives in the widgets
// library (form_translator.h); both share Split.

constexpr int kMessageCount = 256;

// Tokenizer shared by the language files: escape char, quote chars, k delimiters give k + 1 parts.
QStringList Split(const QString &text, const QString &delimiter, QChar escape, const QString &quotes);

// Decodes a text file: UTF-16 (LE or BE) or UTF-8 when a byte-order mark says so,
// otherwise UTF-8 (the system's 8-bit encoding here).
QString decodeTextFile(const QByteArray &bytes);

// Fills table[0..lastIndex] from the INI section; only non-empty texts replace entries.
// A relative file name is taken from the application folder. False only for an empty name.
bool LoadMessageTable(QStringList &table, int lastIndex, const QString &fileName, const QString &section);

// The one message table of the program.
QStringList &messageTable();
QString message(int index);
bool loadDefaultMessageTable();

// Fills "%s" and "%d" placeholders of a message in order ("%%" is a percent sign);
// missing arguments leave nothing, extra ones are ignored.
QString formatMessage(const QString &pattern, const QVariantList &arguments);
QString formatMessage(int index, const QVariantList &arguments);

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// What every child program shares, whoever starts it (the command runner, a tool command,
// the tool host): its environment and how its output is read.

// The environment every child gets: ours without the password variables of the build
// command (QUILLMERE_STORE_PASSWORD, QUILLMERE_KEY_PASSWORD), which no tool needs.
QProcessEnvironment childEnvironment();

// Decodes a program's output: UTF-8 or UTF-16 (LE/BE) when a byte-order mark says so (the
// mark is dropped), otherwise the locale's encoding. Undecodable bytes become U+FFFD rather
// than emptying the text, so an error message is never lost.
QString decodeCommandOutput(const QByteArray &bytes);

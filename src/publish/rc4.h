#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// The stream cipher that protects the player template's code file. The state is only the
// permutation: every crypt call starts its two indexes at 0, so a file is (de)ciphered in
// one call from its first byte.
using TRC4State = std::array<std::uint8_t, 256>;

// Raises TError("RC4: Invalid key length") for a key shorter than 1 or longer than 256 bytes.
void rc4KeySchedule(TRC4State &state, const std::uint8_t *key, int keyLength);
void rc4Crypt(TRC4State &state, const std::uint8_t *input, std::uint8_t *output, qint64 length);

// Key schedule and one crypt pass over the whole buffer; its own inverse.
QByteArray rc4Crypt(const QByteArray &key, const QByteArray &data);

// The template key lives in a configuration file of the application folder, not in the code.
// The file is INI text: a [ShowCase] group with Key=<the key's ASCII characters>.
// Raises TError when the file cannot be read or holds no usable key.
QByteArray readTemplateKey(const QString &fileName);

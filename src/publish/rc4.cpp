/*
 * Implements the RC4 stream cipher: the key schedule fills a 256-entry permutation, and rc4Crypt
 * XORs the input with its keystream, so one call both encrypts and decrypts. readTemplateKey takes
 * a printable key from an INI file's [ShowCase] group.
 */
#include "publish/rc4.h"

#include "app/error.h"

#include <QFile>

#include <utility>

void rc4KeySchedule(TRC4State &state, const std::uint8_t *key, int keyLength)
{
    // The key must be 1 to 256 bytes; its bytes repeat cyclically across the 256 steps.
    if (keyLength < 1 || keyLength > 256)
        throw TError(QStringLiteral("RC4: Invalid key length"));
    for (int i = 0; i < 256; ++i)
        state[i] = std::uint8_t(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = std::uint8_t(j + state[i] + key[i % keyLength]);
        std::swap(state[i], state[j]);
    }
}

void rc4Crypt(TRC4State &state, const std::uint8_t *input, std::uint8_t *output, qint64 length)
{
    std::uint8_t i = 0;
    std::uint8_t j = 0;
    for (qint64 n = 0; n < length; ++n) {
        i = std::uint8_t(i + 1);
        j = std::uint8_t(j + state[i]);
        std::swap(state[i], state[j]);
        output[n] = input[n] ^ state[std::uint8_t(state[i] + state[j])];
    }
}

QByteArray rc4Crypt(const QByteArray &key, const QByteArray &data)
{
    TRC4State state;
    // Sizes above 256 become 257, so an over-long key is rejected rather than truncated, and a
    // huge size cannot overflow int.
    rc4KeySchedule(state, reinterpret_cast<const std::uint8_t *>(key.constData()), int(qMin<qsizetype>(key.size(), 257)));
    QByteArray result(data.size(), Qt::Uninitialized);
    rc4Crypt(state, reinterpret_cast<const std::uint8_t *>(data.constData()),
             reinterpret_cast<std::uint8_t *>(result.data()), data.size());
    return result;
}

QByteArray readTemplateKey(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw TError(QStringLiteral("Cannot read the template key file %1").arg(fileName));
    // A tiny INI reader: QSettings would split values at commas and drop text after ';'.
    bool inGroup = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Each header switches the group: only lines under [ShowCase] count.
        if (line.startsWith('[')) {
            inGroup = line == "[ShowCase]";
            continue;
        }
        if (!inGroup || !line.startsWith("Key="))
            continue;
        const QByteArray key = line.mid(4);
        for (char c : key) {
            if (c < 0x21 || c > 0x7e)
                throw TError(QStringLiteral("The template key in %1 must be printable ASCII").arg(fileName));
        }
        // A Key= line with nothing after it ends the search and raises the missing-key error, even
        // if a later line holds a key.
        if (key.isEmpty())
            break;
        return key;
    }
    throw TError(QStringLiteral("No template key in %1").arg(fileName));
}

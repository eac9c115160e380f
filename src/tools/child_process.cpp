/*
 * Gives every child program the same environment, less two password variables, and decodes their
 * output by its byte-order mark or else the system encoding.
 */
#include "child_process.h"

#include <QStringDecoder>

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUILLMERE_STORE_PASSWORD"));
    environment.remove(QStringLiteral("QUILLMERE_KEY_PASSWORD"));
    return environment;
}

QString decodeCommandOutput(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    // With no mark, the whole buffer goes to the system codec and nothing is stripped.
    return QStringDecoder(QStringConverter::System)(bytes);
}

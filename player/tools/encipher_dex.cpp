// Build step: enciphers the player's classes.dex into the template's classes_reg.dex with
// the template key from the application folder's configuration file, using the same RC4 code
// that deciphers it during every package build.
#include "app/error.h"
#include "publish/rc4.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: encipher_dex <key file> <classes.dex> <classes_reg.dex>\n");
        return 1;
    }
    try {
        const QByteArray key = readTemplateKey(args.at(1));
        QFile in(args.at(2));
        if (!in.open(QIODevice::ReadOnly))
            throw TError(QStringLiteral("cannot read %1").arg(args.at(2)));
        const QByteArray enciphered = rc4Crypt(key, in.readAll());
        QSaveFile out(args.at(3));
        if (!out.open(QIODevice::WriteOnly) || out.write(enciphered) != enciphered.size() || !out.commit())
            throw TError(QStringLiteral("cannot write %1").arg(args.at(3)));
    } catch (const TError &e) {
        std::fprintf(stderr, "encipher_dex: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

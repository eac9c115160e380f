/*
 * Builds the command lines of the signing, aligning and manifest tools as TToolCommand token
 * chains. The three Java tools run from their archives through javaJarCommand, and the aligner
 * runs as a native program in the given tools folder. Passwords go in through secretOption; every
 * other value is a bare or quoted token.
 */
#include "external_tools.h"

#include "find_jre.h"

namespace {

// Archive names of the three Java tools, passed to javaJarCommand.
const QString kKeyToolJar = QStringLiteral("KeyTool.jar");
const QString kJarSignerJar = QStringLiteral("JarSigner.jar");
const QString kManifestJar = QStringLiteral("Manifest.jar");

// The manifest tool takes folders with "/" separators and a final "/".
QString slashFolder(const QString &folder)
{
    // Example: "C:\work" becomes "C:/work/"; a folder already ending in "/" only has its
    // backslashes turned.
    QString result = folder;
    result.replace(u'\\', u'/');
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

} // namespace

// The folder is prefixed as it is, so it must already end with a separator: "/sdk/bt/" gives
// "/sdk/bt/zipalign".
QString alignerProgram(const QString &toolsFolder)
{
#ifdef Q_OS_WIN
    return toolsFolder + QStringLiteral("zipalign.exe");
#else
    return toolsFolder + QStringLiteral("zipalign");
#endif
}

QString distinguishedNameText(const QString &cn, const QString &ou, const QString &o, const QString &l,
                              const QString &st, const QString &c)
{
    // Example: "A", "B", "C", "D", "E" and "F" give "CN = A OU = B O = C L = D ST = E C = F ",
    // trailing space included.
    return QStringLiteral("CN = %1 OU = %2 O = %3 L = %4 ST = %5 C = %6 ").arg(cn, ou, o, l, st, c);
}

// Makes a 2048-bit RSA key valid for the given number of days; the one password is given for both
// the key and the store.
TToolCommand keyStoreCreateCommand(const QString &store, const QString &alias, int days, const QString &password,
                                   const QString &distinguishedName)
{
    // The empty token keeps the table's two blanks after the archive name.
    return javaJarCommand(kKeyToolJar)
        .bare(QString())
        .bare(QStringLiteral("-genkey")).bare(QStringLiteral("-v"))
        .bare(QStringLiteral("-keystore")).quoted(store)
        .bare(QStringLiteral("-alias")).quoted(alias)
        .bare(QStringLiteral("-keyalg")).bare(QStringLiteral("RSA"))
        .bare(QStringLiteral("-keysize")).bare(QStringLiteral("2048"))
        .bare(QStringLiteral("-validity")).bare(QString::number(days))
        .secretOption(QStringLiteral("-keypass"), password)
        .secretOption(QStringLiteral("-storepass"), password)
        .bare(QStringLiteral("-dname")).quoted(distinguishedName);
}

// Lists the store's entries, needing only the store password.
TToolCommand keyListCommand(const QString &store, const QString &storePassword)
{
    return javaJarCommand(kKeyToolJar)
        .bare(QStringLiteral("-list"))
        .bare(QStringLiteral("-keystore")).quoted(store)
        .secretOption(QStringLiteral("-storepass"), storePassword);
}

// Runs the key tool's -keypasswd action on the alias, with the store named last, after the
// passwords.
TToolCommand keyPasswordCommand(const QString &alias, const QString &keyPassword, const QString &storePassword,
                                const QString &store)
{
    return javaJarCommand(kKeyToolJar)
        .bare(QStringLiteral("-keypasswd"))
        .bare(QStringLiteral("-alias")).quoted(alias)
        .secretOption(QStringLiteral("-keypass"), keyPassword)
        .secretOption(QStringLiteral("-new"), keyPassword)
        .secretOption(QStringLiteral("-storepass"), storePassword)
        .bare(QStringLiteral("-keystore")).quoted(store);
}

// The archive and the alias come last, as positional tokens after all the options.
TToolCommand signCommand(const QString &store, const QString &storePassword, const QString &keyPassword,
                         const QString &apk, const QString &alias)
{
    return javaJarCommand(kJarSignerJar)
        .bare(QStringLiteral("-verbose"))
        .bare(QStringLiteral("-keystore")).quoted(store)
        .secretOption(QStringLiteral("-storepass"), storePassword)
        .secretOption(QStringLiteral("-keypass"), keyPassword)
        .quoted(apk)
        .quoted(alias);
}

// Like signCommand, but with -check in front and no archive token.
TToolCommand keyCheckCommand(const QString &store, const QString &storePassword, const QString &keyPassword,
                             const QString &alias)
{
    return javaJarCommand(kJarSignerJar)
        .bare(QStringLiteral("-check"))
        .bare(QStringLiteral("-keystore")).quoted(store)
        .secretOption(QStringLiteral("-storepass"), storePassword)
        .secretOption(QStringLiteral("-keypass"), keyPassword)
        .quoted(alias);
}

// Runs the aligner with -f (overwrite the output), -v (verbose) and 4-byte alignment, reading apk
// and writing alignedApk.
TToolCommand alignCommand(const QString &toolsFolder, const QString &apk, const QString &alignedApk)
{
    return TToolCommand()
        .quoted(alignerProgram(toolsFolder))
        .bare(QStringLiteral("-f")).bare(QStringLiteral("-v")).bare(QStringLiteral("4"))
        .quoted(apk)
        .quoted(alignedApk);
}

// Each value is followed by its index as a decimal token. The app name is sent twice, once with
// appIndex and once with showIndex, and the publisher id goes as a bare token before the service
// index.
TToolCommand manifestCommand(const QString &manifestFolder, const QString &workFolder, const QString &packageName,
                             uint packageIndex, const QString &appName, uint appIndex, uint showIndex,
                             const QString &versionName, uint versionNameIndex, const QString &publisherId,
                             uint serviceIndex)
{
    return javaJarCommand(kManifestJar)
        .quoted(slashFolder(manifestFolder))
        .quoted(slashFolder(workFolder))
        .quoted(packageName).bare(QString::number(packageIndex))
        .quoted(appName).bare(QString::number(appIndex))
        .quoted(appName).bare(QString::number(showIndex))
        .quoted(versionName).bare(QString::number(versionNameIndex))
        .bare(publisherId)
        .bare(QString::number(serviceIndex));
}

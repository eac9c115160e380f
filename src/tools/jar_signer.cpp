#include "jar_signer.h"

#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "command_runner.h"
#include "external_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

constexpr int kAlignFailedMessage = 102;
// The exit statuses by which JarSigner.jar names a key failure (JarSign.java).
constexpr int kWrongStorePassword = 2;
constexpr int kWrongKeyPassword = 3;
constexpr int kNoSigningKey = 4;

bool signerFailed(const QString &output, int exitCode)
{
    // A non-zero status without the words means the signer never ran (missing runtime or archive).
    return output.contains(QStringLiteral("Exception"), Qt::CaseSensitive)
        || output.contains(QStringLiteral("jarsigner"), Qt::CaseSensitive) || exitCode != 0;
}

// Replaces `target` by `source` in one step, so the destination is either the old file or the new one.
bool replaceFile(const QString &source, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    return !error;
}

} // namespace

TKeyCheck checkSigningKey(const QString &storeFile, const QString &storePassword, const QString &alias,
                          const QString &keyPassword)
{
    int exitCode = 0;
    const QString output =
        runCommand(keyCheckCommand(storeFile, storePassword, keyPassword, alias), toolsFolder(), &exitCode).trimmed();
    if (!signerFailed(output, exitCode))
        return {};
    const QString store = QDir::toNativeSeparators(storeFile);
    switch (exitCode) {
    case kWrongStorePassword:
        return {TKeyProblem::StorePassword, QStringLiteral("The key store password is wrong for %1.").arg(store)};
    case kWrongKeyPassword:
        return {TKeyProblem::KeyPassword,
                QStringLiteral("The key password is wrong for the key \"%1\" of %2.").arg(alias, store)};
    case kNoSigningKey:
        return {TKeyProblem::NoKey, QStringLiteral("The key store %1 has no key \"%2\" that can sign.").arg(store, alias)};
    default:
        return {TKeyProblem::Other,
                output.isEmpty() ? QStringLiteral("The key check failed (status %1).").arg(exitCode) : output};
    }
}

TJarSigner::TJarSigner()
    : fToolPath(toolsFolder())
{
}

bool TJarSigner::alignmentSucceeded(const QString &output)
{
    return output.contains(QStringLiteral("Verification successful"), Qt::CaseSensitive)
        || output.contains(QStringLiteral("Verification succesful"), Qt::CaseSensitive);
}

void TJarSigner::signApkFile(const QString &storeFile, const QString &storePassword, const QString &keyName,
                             const QString &keyPassword, const QString &apkFile, const QString &destApk)
{
    if (!QFileInfo::exists(apkFile))
        throw TError(QStringLiteral("File \"%1\" not exists.").arg(apkFile));

    int exitCode = 0;
    const QString signOutput =
        runCommand(signCommand(storeFile, storePassword, keyPassword, apkFile, keyName), fToolPath, &exitCode);
    if (signerFailed(signOutput, exitCode))
        throw TError(signOutput);

    // Align into a new file beside the destination and rename it over the destination only
    // when complete, so a failed alignment never leaves half a package where a good one was.
    // The aligner creates that file itself, so it gets the usual permissions.
    const QFileInfo dest(destApk);
    const QString partial = QStringLiteral("%1/.%2.%3.aligning")
                                .arg(dest.absolutePath(), dest.fileName())
                                .arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    QString alignOutput;
    try {
        alignOutput = runCommand(alignCommand(fToolPath, apkFile, partial), fToolPath);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!alignmentSucceeded(alignOutput)) {
        QFile::remove(partial);
        throw TError(formatMessage(kAlignFailedMessage, {apkFile, alignOutput}));
    }
    if (!replaceFile(partial, destApk)) {
        QFile::remove(partial);
        throw TError(formatMessage(kAlignFailedMessage,
                                   {apkFile, QStringLiteral("Cannot write \"%1\".").arg(destApk)}));
    }
    QFile::remove(apkFile);
}

#include "apk_signature.h"

#include "app/error.h"
#include "app/paths.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "tools/command_runner.h"

namespace {

const QString kStorePasswordVariable = QStringLiteral("QM_APKSIGNER_STORE_PASS");
const QString kKeyPasswordVariable = QStringLiteral("QM_APKSIGNER_KEY_PASS");

} // namespace

QString apkSignerProgram()
{
    const QString shipped = toolsFolder() + QStringLiteral("apksigner");
    if (QFileInfo(shipped).isExecutable())
        return shipped;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("apksigner"));
    return found.isEmpty() ? QStringLiteral("apksigner") : found;
}

void addApkSignatureSchemes(const QString &apk, const QString &storeFile, const QString &storePassword,
                            const QString &alias, const QString &keyPassword)
{
    const QStringList arguments = {
        QStringLiteral("sign"),
        QStringLiteral("--ks"), storeFile,
        QStringLiteral("--ks-key-alias"), alias,
        QStringLiteral("--ks-pass"), QStringLiteral("env:") + kStorePasswordVariable,
        QStringLiteral("--key-pass"), QStringLiteral("env:") + kKeyPasswordVariable,
        // apksigner drops a JAR signature it did not make, so it renews it with the same key.
        QStringLiteral("--v1-signing-enabled"), QStringLiteral("true"),
        QStringLiteral("--v2-signing-enabled"), QStringLiteral("true"),
        QStringLiteral("--v3-signing-enabled"), QStringLiteral("true"),
        apk,
    };
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kStorePasswordVariable, storePassword);
    environment.insert(kKeyPasswordVariable, keyPassword);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(toolsFolder());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(apkSignerProgram(), arguments);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.error() == QProcess::FailedToStart)
        throw TError(process.errorString());
    const QString output = decodeCommandOutput(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw TError(output.isEmpty() ? QStringLiteral("apksigner failed") : output);
}

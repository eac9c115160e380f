#include "apk_signature.h"

#include "app/error.h"
#include "app/paths.h"
#include "tools/command_runner.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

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
        // v4 would leave a .idsig file beside every package.
        QStringLiteral("--v4-signing-enabled"), QStringLiteral("false"),
        apk,
    };
    QProcessEnvironment environment = childEnvironment();
    environment.insert(kStorePasswordVariable, storePassword);
    environment.insert(kKeyPasswordVariable, keyPassword);
    int exitCode = -1;
    const QString output = runCommand(apkSignerProgram(), arguments, toolsFolder(), &exitCode, &environment);
    if (exitCode != 0)
        throw TError(output.isEmpty() ? QStringLiteral("apksigner failed") : output);
}

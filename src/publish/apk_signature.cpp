/*
 * Runs the signer jar as one external command and turns its result into either a plain return or a
 * TError carrying the signer's own output.
 */
#include "apk_signature.h"

#include "app/error.h"
#include "app/paths.h"
#include "tools/command_runner.h"
#include "tools/find_jre.h"
#include "tools/tool_command.h"

void addApkSignatureSchemes(const QString &apk, const QString &storeFile, const QString &storePassword,
                            const QString &alias, const QString &keyPassword)
{
    TToolCommand command = javaJarCommand(QStringLiteral("ApkSign.jar"));
    // The store, alias and package paths are added quoted, while both passwords go through
    // secretOption instead of being quoted like the paths.
    command.bare(QStringLiteral("-keystore")).quoted(storeFile)
        .secretOption(QStringLiteral("-storepass"), storePassword)
        .secretOption(QStringLiteral("-keypass"), keyPassword)
        .bare(QStringLiteral("-alias")).quoted(alias)
        .quoted(apk);
    int exitCode = 0;
    // The signer runs from the tools folder, and its trimmed output becomes the error text.
    const QString output = runCommand(command, toolsFolder(), &exitCode).trimmed();
    // Either check alone fails the call: a zero exit whose output mentions Exception still fails,
    // and a failure with no output reports the exit status instead.
    if (output.contains(QLatin1String("Exception")) || exitCode != 0) {
        throw TError(output.isEmpty() ? QStringLiteral("The v2/v3 signer failed (status %1).").arg(exitCode)
                                      : output);
    }
}

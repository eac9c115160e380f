#include "command_runner.h"

#include "app/error.h"
#include "app/paths.h"
#include "tool_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

namespace {

bool onEventLoopThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString startFailureText(const QProcess &process)
{
    return QStringLiteral("Cannot run \"%1\": %2").arg(process.program(), process.errorString());
}

} // namespace

QString runCommand(const QString &program, const QStringList &arguments, const QString &workingDir, int *exitCode,
                   const QProcessEnvironment *environment)
{
    QProcess process;
    process.setProcessEnvironment(environment ? *environment : childEnvironment());
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir.isEmpty() ? applicationFolder() : workingDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());

    const bool useEventLoop = onEventLoopThread();
    QEventLoop loop;
    if (useEventLoop)
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1))
        throw TError(startFailureText(process));
    if (useEventLoop) {
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    } else {
        process.waitForFinished(-1);
    }

    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return decodeCommandOutput(process.readAll());
}

QString runCommand(const TToolCommand &command, const QString &workingDir, int *exitCode)
{
    const QProcessEnvironment environment = command.environment();
    return runCommand(command.program(), command.arguments(), workingDir, exitCode, &environment);
}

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
    return QStringDecoder(QStringConverter::System)(bytes);
}

qint64 startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    // Handles at the null device: a long-lived child must not hold our output pipes open.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = -1;
    return process.startDetached(&pid) ? pid : -1;
}

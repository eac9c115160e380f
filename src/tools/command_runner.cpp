/*
 * Starts outside programs through QProcess and collects their merged, decoded output: startProcess
 * configures and launches, and finishProcess waits and reads. runCommand does both at once.
 * TRunningCommand splits them so the caller can work in between; it first offers the command to
 * the thread's tool host and falls back to its own process when the host declines or returns no
 * result.
 */
#include "command_runner.h"

#include "app/error.h"
#include "app/paths.h"
#include "find_jre.h"
#include "tool_command.h"
#include "tool_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>

#include <optional>
#include <utility>

namespace {

// True on the application's main thread, where a local event loop can do the waiting; false when
// there is no application object.
bool onEventLoopThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString startFailureText(const QProcess &process)
{
    // A Java runtime that is gone is named with what to install, not by the system's words.
    if (process.program() == javaProgram()) {
        if (const QString problem = javaRuntimeProblem(); !problem.isEmpty())
            return problem;
    }
    return QStringLiteral("Cannot run \"%1\": %2").arg(process.program(), process.errorString());
}

} // namespace

namespace {

void startProcess(QProcess &process, const QString &program, const QStringList &arguments, const QString &workingDir,
                  const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir.isEmpty() ? applicationFolder() : workingDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
}

// Waits with no time limit; a program that never starts raises TError with the start failure text.
QString finishProcess(QProcess &process, int *exitCode)
{
    if (!process.waitForStarted(-1))
        throw TError(startFailureText(process));
    if (process.state() != QProcess::NotRunning) {
        // The state is read again once the signal is connected, so exec() only runs while a
        // finished signal can still end it.
        if (onEventLoopThread()) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            if (process.state() != QProcess::NotRunning)
                loop.exec();
        } else {
            process.waitForFinished(-1);
        }
    }
    // A crash reports -1 rather than whatever exit code QProcess holds.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return decodeCommandOutput(process.readAll());
}

} // namespace

QString runCommand(const QString &program, const QStringList &arguments, const QString &workingDir, int *exitCode,
                   const QProcessEnvironment *environment)
{
    QProcess process;
    startProcess(process, program, arguments, workingDir, environment ? *environment : childEnvironment());
    return finishProcess(process, exitCode);
}

QString runCommand(const TToolCommand &command, const QString &workingDir, int *exitCode)
{
    return TRunningCommand(command, workingDir).wait(exitCode);
}

TRunningCommand::TRunningCommand(const TToolCommand &command, const QString &workingDir)
    : m_command(command), m_workingDir(workingDir)
{
    TToolHost *host = TToolHostScope::current();
    if (host && host->serves(command, workingDir)) {
        m_host = host;
        m_host->send(command);
    } else {
        start();
    }
}

// A command that was never waited for is waited for here, with its errors dropped, so it has ended
// before the object goes away.
TRunningCommand::~TRunningCommand()
{
    if (m_waited)
        return;
    try {
        wait();
    } catch (const TError &) {
        // Nobody asked for the result; the command is only not left running.
    }
}

void TRunningCommand::start()
{
    m_process = std::make_unique<QProcess>();
    startProcess(*m_process, m_command.program(), m_command.arguments(), m_workingDir, m_command.environment());
}

QString TRunningCommand::wait(int *exitCode)
{
    // Set first, so the destructor does not wait again even when this call raises.
    m_waited = true;
    if (m_host) {
        // The host is cleared before receive(); when it yields no output, the command is started
        // locally and waited for like any other.
        TToolHost *host = std::exchange(m_host, nullptr);
        if (const std::optional<QString> output = host->receive(exitCode))
            return *output;
        start();
    }
    return finishProcess(*m_process, exitCode);
}

// Unlike startProcess, the working directory is used as given (empty is not replaced by the
// application folder), and output is discarded rather than merged.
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

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QProcessEnvironment>

#include "child_process.h"
#include "tool_command.h"

#include <memory>

class QProcess;
class TToolHost;

// The one way outside programs are started and read. Programs always run from an argument
// list (never through a shell), with standard input at the null device.

// Runs the program, waits for it and returns everything it wrote to standard output and
// standard error, merged and decoded (decodeCommandOutput). An empty `workingDir` means the
// application folder. `exitCode` receives the exit status (-1 after a crash); callers judge
// tools by their output. Raises TError with the system's text when the program cannot be
// started. On the GUI thread the wait runs a local event loop, so windows keep working and
// events (clicks too) can run meanwhile: callers disable their commands first.
// `environment`, when given, replaces the inherited one (passwords reach tools that way,
// never through their command line).
QString runCommand(const QString &program, const QStringList &arguments, const QString &workingDir = QString(),
                   int *exitCode = nullptr, const QProcessEnvironment *environment = nullptr);
QString runCommand(const TToolCommand &command, const QString &workingDir = QString(), int *exitCode = nullptr);

// A tool command started now and waited for later, so that the caller can work meanwhile.
// Archive commands run in this thread's tool host when there is one (TToolHostScope).
class TRunningCommand
{
public:
    TRunningCommand(const TToolCommand &command, const QString &workingDir = QString());
    ~TRunningCommand();
    TRunningCommand(const TRunningCommand &) = delete;
    TRunningCommand &operator=(const TRunningCommand &) = delete;

    // Waits for the command and returns what runCommand would; raises as runCommand does.
    QString wait(int *exitCode = nullptr);

private:
    void start();

    TToolCommand m_command;
    QString m_workingDir;
    TToolHost *m_host = nullptr;
    std::unique_ptr<QProcess> m_process;
    bool m_waited = false;
};

// Starts a program without waiting, detached from this one, its standard handles at the null
// device. Returns its process id, or -1 when it cannot be started.
qint64 startDetached(const QString &program, const QStringList &arguments, const QString &workingDir = QString());

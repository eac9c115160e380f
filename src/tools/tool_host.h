#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QProcess;
class TToolCommand;

// One Java runtime (Tools/ToolHost.jar) that runs our tool archives for a whole package
// build. Started first, it loads the archives and the signing key while the build does its
// other steps, so no archive command waits for a runtime start of its own. Each archive
// still runs from its own file with its own command line, and its output and exit status
// are what the command runner returns; anything the host cannot run starts as always.
//
// Requests are answered in order, one at a time.
class TToolHost
{
public:
    // Starts the runtime in Tools/ and has it load `archives` (file names there) at once.
    explicit TToolHost(const QStringList &archives);
    ~TToolHost();
    TToolHost(const TToolHost &) = delete;
    TToolHost &operator=(const TToolHost &) = delete;

    // Loads a signing key ahead; a tool that needs it finds it ready. A key that does not
    // load is loaded again by the tool, which then reports the failure in its own words.
    void preloadKey(const QString &store, const QString &storePassword, const QString &alias,
                    const QString &keyPassword);
    // Whether `command` is an archive command that the host can take (plain `java -jar NAME`
    // run in the host's folder) and the host is running.
    bool serves(const TToolCommand &command, const QString &workingDir) const;
    // Hands the host the command; its answer is read by receive().
    void send(const TToolCommand &command);
    // The output of the command sent last, with its exit status; nothing when the host did
    // not run it (an archive it does not run, or a runtime that never came up): the caller
    // starts it itself. Raises TError when the host ends while it works.
    // On the GUI thread the wait runs a local event loop, like the command runner's.
    std::optional<QString> receive(int *exitCode);
    // How many commands the host has run itself.
    int answered() const { return m_answered; }
    // The runtime's process id (0 when it is not running).
    qint64 processId() const;

private:
    void write(const QStringList &strings);
    // Waits until `bytes` bytes can be read; false when the host ended first.
    bool waitForBytes(qint64 bytes);

    std::unique_ptr<QProcess> m_process;
    QString m_folder;
    bool m_usable = false;
    bool m_greeted = false;
    int m_answered = 0;
};

// Makes `host` run the archive commands of the current thread while the scope lives.
class TToolHostScope
{
public:
    explicit TToolHostScope(TToolHost *host);
    ~TToolHostScope();
    TToolHostScope(const TToolHostScope &) = delete;
    TToolHostScope &operator=(const TToolHostScope &) = delete;

    static TToolHost *current();

private:
    TToolHost *m_previous;
};

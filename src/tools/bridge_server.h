#pragma once

#include <QString>

#include <memory>

class QProcess;

// The device bridge's background server, for the bridge's start and end of the run.
// start() asks the bridge program to start its server without blocking; stop() ends the
// server again through the same program ("kill-server"), but only when this program was
// the one that started it. A server that another program started keeps running; nothing
// is ever ended by process name.
class TBridgeServer
{
public:
    TBridgeServer();
    ~TBridgeServer();   // stop()

    // Runs "<adbProgram> start-server" in the background. Only the first call counts.
    void start(const QString &adbProgram);
    // True when our start-server call had to start the server (waits up to 10 s for that call;
    // a call still running then counts as false until stop() waits for it).
    bool startedHere();
    // Stops the server when startedHere(); safe to call more than once.
    void stop();

private:
    QString m_program;
    std::unique_ptr<QProcess> m_starter;
    bool m_settled = false;
    bool m_startedHere = false;
};

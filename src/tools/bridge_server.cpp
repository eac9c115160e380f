#include "bridge_server.h"

#include "app/error.h"
#include "app/paths.h"
#include "command_runner.h"

#include <QProcess>

namespace {

// What the bridge prints when its start-server call launched a new server.
const QString kServerStartedText = QStringLiteral("daemon started successfully");
constexpr int kStartWaitMs = 10000;
constexpr int kStopWaitMs = 60000;

} // namespace

TBridgeServer::TBridgeServer() = default;

TBridgeServer::~TBridgeServer()
{
    stop();
}

void TBridgeServer::start(const QString &adbProgram)
{
    if (m_starter)
        return;
    m_program = adbProgram;
    m_starter = std::make_unique<QProcess>();
    m_starter->setProgram(adbProgram);
    m_starter->setArguments({QStringLiteral("start-server")});
    m_starter->setWorkingDirectory(toolsFolder());
    m_starter->setProcessChannelMode(QProcess::MergedChannels);
    m_starter->setStandardInputFile(QProcess::nullDevice());
    m_starter->start();
}

bool TBridgeServer::startedHere()
{
    if (!m_starter || m_settled)
        return m_startedHere;
    // A start slower than the wait (a busy machine) is decided later, by stop().
    if (m_starter->state() != QProcess::NotRunning && !m_starter->waitForFinished(kStartWaitMs))
        return false;
    m_settled = true;
    m_startedHere = m_starter->state() == QProcess::NotRunning
                    && decodeCommandOutput(m_starter->readAll()).contains(kServerStartedText);
    return m_startedHere;
}

void TBridgeServer::stop()
{
    if (m_starter && !m_settled && m_starter->state() != QProcess::NotRunning)
        m_starter->waitForFinished(kStopWaitMs);
    if (!startedHere())
        return;
    m_startedHere = false;
    try {
        runCommand(m_program, {QStringLiteral("kill-server")}, toolsFolder());
    } catch (const TError &) {
        // The bridge program vanished: there is nothing left we could stop it with.
    }
}

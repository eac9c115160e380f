#include "apk_signature.h"

#include "app/error.h"
#include "app/paths.h"
#include "tools/command_runner.h"
#include "tools/find_jre.h"
#include "tools/tool_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {

// The whole-file signing needs little memory: apksig streams the package in chunks.
const QStringList kJavaOptions = {QStringLiteral("-Xmx256m"), QStringLiteral("-XX:+UseSerialGC")};

} // namespace

TApkSignatureServer::TApkSignatureServer(const QString &storeFile, const QString &storePassword,
                                         const QString &alias, const QString &keyPassword)
    : m_process(std::make_unique<QProcess>())
{
    TToolCommand command;
    command.quoted(javaProgram());
    for (const QString &option : kJavaOptions)
        command.bare(option);
    command.bare(QStringLiteral("-jar")).bare(QStringLiteral("ApkSign.jar"))
        .bare(QStringLiteral("-keystore")).quoted(storeFile)
        .secretOption(QStringLiteral("-storepass"), storePassword)
        .secretOption(QStringLiteral("-keypass"), keyPassword)
        .bare(QStringLiteral("-alias")).quoted(alias);
    m_process->setProcessEnvironment(command.environment());
    m_process->setProgram(command.program());
    m_process->setArguments(command.arguments());
    m_process->setWorkingDirectory(toolsFolder());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start();
}

TApkSignatureServer::~TApkSignatureServer()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(2000))
        m_process->kill();
    m_process->waitForFinished(1000);
}

QString TApkSignatureServer::readLine()
{
    const bool useEventLoop = QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
    while (!m_process->canReadLine()) {
        if (m_process->state() == QProcess::NotRunning) {
            m_output += QString::fromLocal8Bit(m_process->readAll());
            return {};
        }
        if (useEventLoop) {
            QEventLoop loop;
            QObject::connect(m_process.get(), &QProcess::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            m_process->waitForReadyRead(-1);
        }
    }
    const QString line = decodeCommandOutput(m_process->readLine()).trimmed();
    m_output += line + u'\n';
    return line;
}

void TApkSignatureServer::sign(const QString &apk)
{
    if (!m_process->waitForStarted(-1))
        throw TError(QStringLiteral("Cannot run \"%1\": %2").arg(m_process->program(), m_process->errorString()));
    m_output.clear();
    QString line;
    while (!m_ready) {
        line = readLine();
        if (line.isEmpty() && m_process->state() == QProcess::NotRunning)
            throw TError(m_output.trimmed().isEmpty() ? QStringLiteral("The v2/v3 signer ended without a word.")
                                                      : m_output.trimmed());
        m_ready = line == QLatin1String("ready");
    }
    m_output.clear();
    m_process->write((QStringLiteral("sign ") + apk + u'\n').toUtf8());
    // The answer is "signed" or a failure with its words; anything before it is kept.
    for (line = readLine(); line != QLatin1String("signed"); line = readLine()) {
        if (line.contains(QLatin1String("Exception")) || (line.isEmpty() && m_process->state() == QProcess::NotRunning))
            throw TError(m_output.trimmed().isEmpty() ? QStringLiteral("The v2/v3 signer ended without a word.")
                                                      : m_output.trimmed());
    }
}

void addApkSignatureSchemes(const QString &apk, const QString &storeFile, const QString &storePassword,
                            const QString &alias, const QString &keyPassword)
{
    TApkSignatureServer(storeFile, storePassword, alias, keyPassword).sign(apk);
}

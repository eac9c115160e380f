#include "tool_host.h"

#include "app/error.h"
#include "app/paths.h"
#include "child_process.h"
#include "find_jre.h"
#include "tool_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <climits>

namespace {

thread_local TToolHost *currentHost = nullptr;

// The host's answer for an archive it does not run.
constexpr qint32 kNotHosted = INT_MIN;
// What the host writes first, once its runtime is up.
constexpr qint32 kGreeting = 0x514d5448;

// Signing streams the package in chunks: a small heap and one collector thread suffice.
// The runtime's own messages go to standard error, never into the answers on standard output.
// The build makes its class-data archive with the same options (cmake/publish_tools.cmake).
const QStringList kJavaOptions = {QStringLiteral("-Xmx256m"), QStringLiteral("-XX:+UseSerialGC"),
                                  QStringLiteral("-XX:+DisplayVMOutputToStderr"), QStringLiteral("-Xlog:disable"),
                                  QStringLiteral("-Xlog:all=warning:stderr")};
const QString kClassArchive = QStringLiteral("ToolHost.jsa");

QString sameFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

void appendNumber(QByteArray &frame, qint32 number)
{
    char bytes[4];
    qToBigEndian(number, bytes);
    frame.append(bytes, 4);
}

} // namespace

TToolHost::TToolHost(const QStringList &archives)
    : m_process(std::make_unique<QProcess>()), m_folder(toolsFolder())
{
    m_process->setProcessEnvironment(childEnvironment());
    m_process->setProgram(javaProgram());
    QStringList arguments = kJavaOptions;
    // The classes a build loads, mapped from the archive instead of loaded one by one.
    if (QFileInfo::exists(m_folder + kClassArchive))
        arguments << QStringLiteral("-XX:SharedArchiveFile=") + kClassArchive;
    m_process->setArguments(arguments + QStringList{QStringLiteral("-jar"), QStringLiteral("ToolHost.jar")} + archives);
    m_process->setWorkingDirectory(m_folder);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start();
    // A host that cannot start leaves every command to the runner, which reports the reason.
    m_usable = m_process->waitForStarted(-1) && QFileInfo::exists(m_folder + QStringLiteral("ToolHost.jar"));
}

TToolHost::~TToolHost()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    // Every answer is read by now, so nothing is lost by not waiting for the runtime's own exit.
    m_process->kill();
    m_process->waitForFinished(2000);
}

qint64 TToolHost::processId() const
{
    return m_process->processId();
}

void TToolHost::write(const QStringList &strings)
{
    QByteArray frame;
    appendNumber(frame, qint32(strings.size()));
    for (const QString &string : strings) {
        const QByteArray bytes = string.toUtf8();
        appendNumber(frame, qint32(bytes.size()));
        frame.append(bytes);
    }
    m_process->write(frame);
}

void TToolHost::preloadKey(const QString &store, const QString &storePassword, const QString &alias,
                           const QString &keyPassword)
{
    if (m_usable && !store.isEmpty())
        write({QStringLiteral("key"), store, storePassword, alias, keyPassword});
}

bool TToolHost::serves(const TToolCommand &command, const QString &workingDir) const
{
    if (!m_usable || m_process->state() != QProcess::Running)
        return false;
    const QStringList arguments = command.arguments();
    return command.program() == javaProgram() && arguments.size() >= 2 && arguments[0] == QLatin1String("-jar")
        && !arguments[1].contains(u'/') && !arguments[1].contains(u'\\')
        && sameFolder(workingDir.isEmpty() ? applicationFolder() : workingDir) == sameFolder(m_folder);
}

void TToolHost::send(const TToolCommand &command)
{
    const QStringList arguments = command.arguments();
    const QList<QPair<QString, QString>> variables = command.secretVariables();
    QStringList request = {QStringLiteral("run"), arguments[1], QString::number(variables.size())};
    for (const auto &variable : variables)
        request << variable.first << variable.second;
    request += arguments.mid(2);
    write(request);
}

bool TToolHost::waitForBytes(qint64 bytes)
{
    const QCoreApplication *app = QCoreApplication::instance();
    const bool useEventLoop = app && QThread::currentThread() == app->thread();
    while (m_process->bytesAvailable() < bytes) {
        if (m_process->state() == QProcess::NotRunning)
            return false;
        if (useEventLoop) {
            QEventLoop loop;
            QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
            QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            m_process->waitForReadyRead(-1);
        }
    }
    return true;
}

std::optional<QString> TToolHost::receive(int *exitCode)
{
    if (!m_greeted) {
        // A runtime that never came up ran nothing: the caller starts the command itself.
        if (!waitForBytes(4) || qFromBigEndian<qint32>(m_process->read(4).constData()) != kGreeting) {
            m_usable = false;
            return std::nullopt;
        }
        m_greeted = true;
    }
    if (!waitForBytes(8)) {
        m_usable = false;
        const QString reason = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
        throw TError(QStringLiteral("The Java tool runtime ended unexpectedly%1").arg(
            reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason));
    }
    const QByteArray header = m_process->read(8);
    const qint32 status = qFromBigEndian<qint32>(header.constData());
    const qint32 length = qFromBigEndian<qint32>(header.constData() + 4);
    if (!waitForBytes(length)) {
        m_usable = false;
        throw TError(QStringLiteral("The Java tool runtime ended in the middle of an answer."));
    }
    const QByteArray output = m_process->read(length);
    if (status == kNotHosted)
        return std::nullopt;
    ++m_answered;
    if (exitCode)
        *exitCode = status;
    return decodeCommandOutput(output);
}

TToolHostScope::TToolHostScope(TToolHost *host)
    : m_previous(currentHost)
{
    currentHost = host;
}

TToolHostScope::~TToolHostScope()
{
    currentHost = m_previous;
}

TToolHost *TToolHostScope::current()
{
    return currentHost;
}

#include "adb_tool.h"

#include "app/error.h"
#include "app/paths.h"
#include "tools/command_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

TAdbTool *g_adbTool = nullptr;

// The bridge's answers end lines with LF (CR LF from older bridges and device shells).
QStringList answerLines(const QString &output)
{
    QStringList lines = output.split(u'\n');
    for (QString &line : lines)
        line.remove(u'\r');
    return lines;
}

} // namespace

QString adbProgram(const QString &toolsFolder)
{
#ifdef Q_OS_WIN
    return toolsFolder + QStringLiteral("adb.exe");
#else
    return toolsFolder + QStringLiteral("adb");
#endif
}

TToolCommand adbListCommand(const QString &toolsFolder)
{
    return TToolCommand().quoted(adbProgram(toolsFolder)).bare(QStringLiteral("devices"));
}

TToolCommand adbPropertiesCommand(const QString &toolsFolder, const QString &serial)
{
    return TToolCommand()
        .quoted(adbProgram(toolsFolder))
        .bare(QStringLiteral("-s")).quoted(serial)
        .bare(QStringLiteral("shell")).bare(QStringLiteral("getprop"));
}

TToolCommand adbInstallCommand(const QString &toolsFolder, const QString &serial, const QString &apkFile)
{
    return TToolCommand()
        .quoted(adbProgram(toolsFolder))
        .bare(QStringLiteral("-s")).quoted(serial)
        .bare(QStringLiteral("install")).bare(QStringLiteral("-r")).quoted(apkFile);
}

TToolCommand adbStartCommand(const QString &toolsFolder, const QString &serial, const QString &packageName)
{
    return TToolCommand()
        .quoted(adbProgram(toolsFolder))
        .bare(QStringLiteral("-s")).quoted(serial)
        .bare(QStringLiteral("shell")).bare(QStringLiteral("am")).bare(QStringLiteral("start"))
        .bare(QStringLiteral("-n")).quoted(packageName + u'/' + kPlayerActivity);
}

// ---- TInstallThread -----------------------------------------------------------------------

TInstallThread::TInstallThread(const QString &toolsFolder, const QString &deviceName, const QString &apkFile)
    : m_toolsFolder(toolsFolder), FdeviceName(deviceName), FapkFile(apkFile)
{
}

QString TInstallThread::installCopyPath()
{
    return buildTempFolder() + QStringLiteral("install.apk");
}

void TInstallThread::run()
{
    Ffinished.store(false, std::memory_order_relaxed);
    QString messages;
    const QString copy = installCopyPath();
    QDir().mkpath(buildTempFolder());
    // A package chosen at the copy's own place is installed as it is: deleting the copy
    // first would delete the package.
    const bool isCopy = QFileInfo(FapkFile).canonicalFilePath() == QFileInfo(copy).canonicalFilePath()
                        && QFileInfo::exists(copy);
    QFile source(FapkFile);
    if (!isCopy && (QFile::exists(copy) && !QFile::remove(copy))) {
        messages = QStringLiteral("The old copy %1 could not be deleted.").arg(copy);
    } else if (!isCopy && !source.copy(copy)) {
        messages = QStringLiteral("The package %1 could not be copied to %2: %3")
                       .arg(FapkFile, copy, source.errorString());
    } else {
        try {
            messages = runCommand(adbInstallCommand(m_toolsFolder, FdeviceName, copy), m_toolsFolder);
        } catch (const TError &error) {
            // Reported like the bridge's own answer, so the waiting window always hears back.
            messages = error.text();
        }
    }
    Fmessages = messages;
    Ffinished.store(true, std::memory_order_release);
}

// ---- TAdbTool -----------------------------------------------------------------------------

TAdbTool::TAdbTool(const QString &toolsFolder) : m_toolsFolder(includeTrailingSeparator(toolsFolder))
{
    startServer();
}

TAdbTool::~TAdbTool()
{
    // An install still running must end before its thread object goes; the server is stopped
    // afterwards by m_server, and only when we started it.
    if (Fthread)
        Fthread->wait();
    delete Ftimer;
}

void TAdbTool::startServer()
{
    m_server.start(adbProgram(m_toolsFolder));
    FinitFlag = true;
}

void TAdbTool::initADB()
{
    if (!FinitFlag)
        startServer();
}

QStringList TAdbTool::parseDeviceList(const QString &output)
{
    QStringList serials;
    const QStringList lines = answerLines(output);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf(u'\t');
        const QString serial = tab >= 0 ? lines[i].left(tab) : QString();
        if (!serial.isEmpty())
            serials.append(serial);
    }
    return serials;
}

TStringMap TAdbTool::parseDeviceProperties(const QString &output)
{
    TStringMap properties;
    for (const QString &line : answerLines(output)) {
        QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() != 2)
            continue;
        for (QString &part : parts) {
            part.remove(u'[');
            part.remove(u']');
        }
        properties.Put(parts[0], parts[1]);
    }
    return properties;
}

QString TAdbTool::deviceLabel(const TStringMap &properties)
{
    return QStringLiteral("%1 %2 (Android %3)")
        .arg(properties.Get(QStringLiteral("ro.product.brand")), properties.Get(QStringLiteral("ro.product.model")),
             properties.Get(QStringLiteral("ro.build.version.release")));
}

QStringList TAdbTool::listVirtualDevices()
{
    // A listing racing the server start would start a second server and report no device.
    m_server.startedHere();
    const QStringList serials = parseDeviceList(runCommand(adbListCommand(m_toolsFolder), m_toolsFolder));
    FdeviceInfos.Clear();
    for (const QString &serial : serials) {
        const QString output = runCommand(adbPropertiesCommand(m_toolsFolder, serial), m_toolsFolder);
        // Equal labels keep the first place and the later serial number.
        FdeviceInfos.Put(deviceLabel(parseDeviceProperties(output)), serial);
    }
    return FdeviceInfos.Keys();
}

void TAdbTool::installToDevices(const QString &label, const QString &packageFile, TGetStrProc handler)
{
    if (isBusy())
        throw TError(QStringLiteral("Another installation is still running."));
    FOnInstallFinished = std::move(handler);
    // Made here, on the user-interface thread, so the thread only reads it.
    TInstallThread::installCopyPath();
    Fthread = std::make_unique<TInstallThread>(m_toolsFolder, FdeviceInfos.Get(label), packageFile);
    Fthread->start();
    delete Ftimer;
    Ftimer = new QTimer;
    Ftimer->setInterval(kPollIntervalMs);
    QObject::connect(Ftimer, &QTimer::timeout, Ftimer, [this] { checkInstallFinished(); });
    Ftimer->start();
}

void TAdbTool::checkInstallFinished()
{
    if (!Fthread || !Fthread->finished())
        return;
    Ftimer->stop();
    Ftimer->deleteLater();
    Ftimer = nullptr;
    const QString messages = Fthread->messages();
    Fthread->wait();
    Fthread.reset();
    // Called last: the bridge is idle again, so the handler may start the player or another install.
    const TGetStrProc handler = std::move(FOnInstallFinished);
    FOnInstallFinished = nullptr;
    if (handler)
        handler(messages);
}

void TAdbTool::runToDevices(const QString &label, const QString &packageName)
{
    runCommand(adbStartCommand(m_toolsFolder, FdeviceInfos.Get(label), packageName), m_toolsFolder);
}

bool TAdbTool::isBusy() const
{
    // Until the poll has delivered the result: a finished install not yet collected would
    // otherwise lose its handler to the next one.
    return Fthread != nullptr;
}

TAdbTool *currentAdbTool()
{
    return g_adbTool;
}

void setCurrentAdbTool(TAdbTool *tool)
{
    g_adbTool = tool;
}

#pragma once

#include "publish/string_map.h"
#include "tools/bridge_server.h"
#include "tools/tool_command.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

// Receives the bridge's whole output of an install.
using TGetStrProc = std::function<void(const QString &text)>;

// The activity the player package starts with, whatever package name it was given.
inline const QString kPlayerActivity = QStringLiteral("com.tavro.showcase.main.ShowCaseActivity");

// The bridge program in `toolsFolder` (adb, adb.exe on Windows).
QString adbProgram(const QString &toolsFolder);
// The bridge's command lines; text() gives each as the device table writes it.
TToolCommand adbListCommand(const QString &toolsFolder);
TToolCommand adbPropertiesCommand(const QString &toolsFolder, const QString &serial);
TToolCommand adbInstallCommand(const QString &toolsFolder, const QString &serial, const QString &apkFile);
TToolCommand adbStartCommand(const QString &toolsFolder, const QString &serial, const QString &packageName);

// Installs one package on one device, off the user-interface thread. The package is copied
// to install.apk in the build temp folder first. Fmessages is written before Ffinished is
// set (release), and read only after Ffinished was seen (acquire).
class TInstallThread : public QThread
{
public:
    TInstallThread(const QString &toolsFolder, const QString &deviceName, const QString &apkFile);

    bool finished() const { return Ffinished.load(std::memory_order_acquire); }
    // Valid once finished() is true.
    QString messages() const { return Fmessages; }

    static QString installCopyPath();

protected:
    void run() override;

private:
    QString m_toolsFolder;
    QString FdeviceName;
    QString FapkFile;
    QString Fmessages;
    std::atomic<bool> Ffinished{false};
};

// The device bridge: lists connected devices under readable labels, installs a package on
// one of them in the background and starts the player there. One object for the whole run,
// made at start-up (it starts the bridge server) and released at the end (it stops the server
// only when this program started it). Lives on the user-interface thread.
class TAdbTool
{
public:
    static constexpr int kPollIntervalMs = 1000;

    // Runs startServer. `toolsFolder` holds the bridge program (tests pass a folder of their own).
    explicit TAdbTool(const QString &toolsFolder);
    ~TAdbTool();
    TAdbTool(const TAdbTool &) = delete;
    TAdbTool &operator=(const TAdbTool &) = delete;

    void initADB();
    // Labels "brand model (Android release)" of the connected devices; rebuilds the label map.
    // Raises TError when the bridge program cannot be started.
    QStringList listVirtualDevices();
    // Starts the install and returns at once; `handler` gets the bridge's text up to one poll
    // interval after the install ends (also the error text when the install cannot run).
    // Raises TError while isBusy() (one install at a time).
    void installToDevices(const QString &label, const QString &packageFile, TGetStrProc handler);
    // Starts the player's activity of `packageName`; the answer is ignored. Raises TError when
    // the bridge program cannot be started.
    void runToDevices(const QString &label, const QString &packageName);
    // From the start of an install until its result is delivered.
    bool isBusy() const;

    // Serial number of a label of the latest listing; empty when unknown.
    QString serialOf(const QString &label) const { return FdeviceInfos.Get(label); }
    // Property name to value; lines that do not split into exactly two parts are left out.
    static TStringMap parseDeviceProperties(const QString &output);
    // The serial numbers of a device list answer: the first line skipped, the text before
    // each line's first tab.
    static QStringList parseDeviceList(const QString &output);
    static QString deviceLabel(const TStringMap &properties);

    const QString &toolsFolder() const { return m_toolsFolder; }

private:
    void startServer();
    void checkInstallFinished();

    QString m_toolsFolder;
    TGetStrProc FOnInstallFinished;
    QPointer<QTimer> Ftimer;
    std::unique_ptr<TInstallThread> Fthread;
    bool FinitFlag = false;
    TStringMap FdeviceInfos;
    TBridgeServer m_server;
};

// The one bridge of the run, set by the start-up code (null before and after).
TAdbTool *currentAdbTool();
void setCurrentAdbTool(TAdbTool *tool);

/*
 * Owns the layout-template manager and the device bridge from start() to stop(), and registers
 * each one as the current instance so that other code can reach it. A template load failure does
 * not stop start-up; its text is kept for mainWindowCreated to show once a window exists.
 */
#include "startup_hooks.h"

#include "app/paths.h"
#include "device/adb_tool.h"
#include "document/layer_manage.h"
#include "render/private_fonts.h"

#include <QDebug>
#include <QMessageBox>
#include <QWidget>

StartupHooks::StartupHooks() = default;

StartupHooks::~StartupHooks()
{
    // Services are released even when stop() was not called first.
    stop();
}

void StartupHooks::start()
{
    // private fonts, then layout templates, then the device bridge
    registerPrivateFonts();
    m_layers = std::make_unique<TLayerManage>(layerConfigFile());
    // On failure the manager is still created and registered; only the problem text is recorded.
    if (!m_layers->Load(&m_layerProblem))
        qWarning().noquote() << "Layout templates not loaded:" << m_layerProblem;
    setCurrentLayerManage(m_layers.get());
    m_adbTool = std::make_unique<TAdbTool>(toolsFolder());
    setCurrentAdbTool(m_adbTool.get());
}

void StartupHooks::mainWindowCreated(QWidget *mainWindow)
{
    // Empty when the templates loaded or when start() never ran.
    if (!m_layerProblem.isEmpty()) {
        QMessageBox::warning(mainWindow, QStringLiteral("Quillmere"),
                             QStringLiteral("The layout templates could not be loaded, so new pages start "
                                            "empty.\n\n%1").arg(m_layerProblem));
    }
}

void StartupHooks::stop()
{
    // device bridge, layout templates, private fonts: reverse order of start()
    if (!m_layers)
        return;
    // The current pointers are cleared before their objects are destroyed, so they never point at
    // freed objects.
    setCurrentAdbTool(nullptr);
    m_adbTool.reset();
    setCurrentLayerManage(nullptr);
    m_layers.reset();
    unregisterPrivateFonts();
}

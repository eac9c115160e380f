#pragma once

#include <QString>

#include <memory>

class QWidget;
class TAdbTool;
class TLayerManage;

// The services made at start-up between the settings and the message table (private
// fonts, layout templates, device bridge), released in reverse order at the end.
class StartupHooks
{
public:
    StartupHooks();
    ~StartupHooks();

    void start();
    // Reports what start() could not load, now that there is a window to show it on.
    void mainWindowCreated(QWidget *mainWindow);
    void stop();

private:
    std::unique_ptr<TLayerManage> m_layers;
    std::unique_ptr<TAdbTool> m_adbTool;
    QString m_layerProblem;
};

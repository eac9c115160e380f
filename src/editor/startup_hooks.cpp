#include "startup_hooks.h"

#include <QtGlobal>

void StartupHooks::start()
{
    // private fonts, then layout templates, then the device bridge
}

void StartupHooks::mainWindowCreated(QWidget *mainWindow)
{
    Q_UNUSED(mainWindow)
}

void StartupHooks::stop()
{
    // device bridge, layout templates, private fonts: reverse order of start()
}

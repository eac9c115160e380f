#include "startup_hooks.h"

#include "render/private_fonts.h"

#include <QtGlobal>

void StartupHooks::start()
{
    // private fonts, then layout templates, then the device bridge
    registerPrivateFonts();
}

void StartupHooks::mainWindowCreated(QWidget *mainWindow)
{
    Q_UNUSED(mainWindow)
}

void StartupHooks::stop()
{
    // device bridge, layout templates, private fonts: reverse order of start()
    unregisterPrivateFonts();
}

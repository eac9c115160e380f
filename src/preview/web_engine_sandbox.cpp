/*
 * Decides by the effective user id, so the switch follows the privileges the process actually runs
 * with.
 */
#include "web_engine_sandbox.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

void disableWebEngineSandboxForRoot()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}

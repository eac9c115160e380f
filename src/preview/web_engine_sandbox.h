#pragma once

// Switches Chromium's sandbox off for this process when it runs as root, before the web
// engine starts: Chromium refuses the sandbox to root and ends the whole process on the
// first preview. The preview shows only the user's own showcase from local files.
// A QTWEBENGINE_DISABLE_SANDBOX already set is left as it is.
void disableWebEngineSandboxForRoot();

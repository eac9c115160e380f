#pragma once

class QWidget;

// The services made at start-up between the settings and the message table (private
// fonts, layout templates, device bridge), released in reverse order at the end.
class StartupHooks
{
public:
    void start();
    void mainWindowCreated(QWidget *mainWindow);
    void stop();
};

#pragma once

#include <QMainWindow>

class TUser;

// The main window. It saves the settings when it closes.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(TUser *user, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TUser *m_user;
    bool m_translated = false;
};

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TUser;

// The settings dialog: application name, icon and background music of the showcase.
// Reads them from TUser when shown and writes them back on OK only.
class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(TUser *user, QWidget *parent = nullptr);

    static QString iconFilter();
    static QString musicFilter();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void edtAppIconChange(const QString &text);
    void btnAppIconClick();
    void btnDefaultAppIconClick();
    void btnSetBackgroundMusicClick();
    void btnOKClick();

    TUser *m_user;
    QTabWidget *pcConfig;
    QLineEdit *edtApplicationName;
    QLineEdit *edtAppIcon;
    QLabel *ieAppIcon;
    QLineEdit *edtBackgroundMusic;
};

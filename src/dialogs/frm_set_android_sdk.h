#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;
class QTabWidget;
class TUser;

// Where the user's Android SDK lies (TUser.androidSdk). The picture beside the path tells
// whether the folder looks like an SDK; any path is stored on OK, nothing on Cancel.
class TfrmSetAndroidSDK : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetAndroidSDK(TUser *user, QWidget *parent = nullptr);

    // The two pictures of ilOkNot: 0 a valid path, 1 an invalid or empty one.
    static QPixmap okNotPicture(int index);
    // The address lblDownloadSDK shows and opens.
    static QString downloadAddress();
    // Which picture imgPathOK shows now.
    int pathPictureIndex() const { return m_pictureIndex; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void edtAsPathChange(const QString &text);
    void btnBroswerClick();
    void btnOKClick();
    void showPathPicture(int index);

    TUser *m_user;
    QTabWidget *pcSdk;
    QLineEdit *edtAsPath;
    QLabel *imgPathOK;
    int m_pictureIndex = 1;
};

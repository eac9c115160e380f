#pragma once

#include "publish/showcase_check.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TKeyTool;
class TLinkLabel;
class TPublish;
class TUser;

// The publish wizard: key store (existing or new), key, package identity and destination,
// the build and its result. The main window makes it with the settings object, hands it a
// package builder through Setpublisher and shows it modally; the builder stays the
// window's. The wizard writes the user's choices into the settings as it goes.
class TfrmPublish : public QDialog
{
    Q_OBJECT
public:
    enum TPublishPage { pgSelectKeystore = 0, pgSelectKey, pgNewKey, pgCreateAndSign, pgSignResult };

    explicit TfrmPublish(TUser *user, QWidget *parent = nullptr);
    ~TfrmPublish() override;

    void Setpublisher(TPublish *value);
    void SetadAds(bool value) { FadAds = value; }

    // The state update: information label, error icon and buttons from the current page's
    // inputs. Runs after every change.
    void updateState();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createSelectKeystorePage();
    QWidget *createSelectKeyPage();
    QWidget *createNewKeyPage();
    QWidget *createCreateAndSignPage();
    QWidget *createSignResultPage();
    QFrame *createTipPanel(const char *name, const char *memoName, const QStringList &lines, QWidget *parent);

    void FormShow();
    void showPage(int page);
    // The first failing rule of the current page; empty when none fails.
    QString pageProblem(bool &nextEnabled);
    QString createAndSignProblem();
    void fillProblemList();

    void btnNextClick();
    void btnBackClick();
    void nextSelectKeystore();
    void startNewKey();
    void nextSelectKey();
    void nextNewKey();
    void nextCreateAndSign();
    void toolErrorDisplay(const QString &text);
    void appendProgress(const QString &text);

    void btnSelLocationClick();
    void btnSelNewLocationClick();
    void btnBrowseClick();
    void chkShowPswdClick();
    void edtNewLocationChange(const QString &location);
    void edtMagazineNameChange();
    void openHelp(int messageIndex);
    void lblOpenFolderClick();
    void btnShowKeyStoreClick();

    TUser *m_user;
    std::unique_ptr<TKeyTool> fKeytool;
    QString fStoreName;
    QString fStorePass;
    QString fKeyName;
    QString fKeyPass;
    TPublish *Fpublisher = nullptr;
    bool FadAds = false;

    // A key store made on the new key page in this run, named on the result page.
    QString fCreatedStore;
    QString fBuiltPackage;
    QList<TShowcaseProblem> fContentProblems;
    bool fBusy = false;
    bool fCloseAfterStep = false;
    bool fShownOnce = false;

    QLabel *lblTitle;
    QLabel *imgError;
    QLabel *lblInformation;
    TLinkLabel *lblHowToBuild;
    QStackedWidget *nbPublish;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    QRadioButton *rbUseExistsStore;
    QRadioButton *rbCreateNewStore;
    QLineEdit *edtLocation;
    QPushButton *btnSelLocation;
    QLineEdit *edtPassword;

    QComboBox *cbbSelectKey;
    QLineEdit *edtKeyPassword;

    QLineEdit *edtNewLocation;
    QPushButton *btnSelNewLocation;
    QLineEdit *edtNewAlias;
    // The alias last proposed for the location; the field follows the location while it holds it.
    QString fProposedAlias;
    QLineEdit *edtNewPassword;
    QLineEdit *edtNewConfirm;
    QCheckBox *chkShowPswd;
    QLabel *lblNewPasswordHint;
    QLineEdit *edtVaidity;
    QLineEdit *edtCN;
    QLineEdit *edtOU;
    QLineEdit *edtO;
    QLineEdit *edtL;
    QLineEdit *edtST;
    QLineEdit *edtC;

    QLineEdit *edtDestPath;
    QPushButton *btnBrowse;
    QLineEdit *edtPackagePrefix;
    QLineEdit *edtPackageName;
    QLineEdit *edtMagazineName;
    QSpinBox *edtVersionCode;
    QLineEdit *edtVersionName;
    QGroupBox *grpAds;
    QCheckBox *chkEmbedAd;
    QRadioButton *rbAdmob;
    QLabel *lblAdmobPublish;
    QLineEdit *edtAdmobPublish;
    QList<QLabel *> m_hintImages;
    QList<QFrame *> m_tipPanels;
    QLabel *lblProblems;
    QListWidget *lstProblems;
    QWidget *pnlProgress;
    QLabel *lblProgress;
    QProgressBar *pbBuild;
    QPlainTextEdit *memBuildLog;

    QLabel *lblSuccess;
    TLinkLabel *lblOpenFolder;
    QFrame *pnlKeyStoreNotice;
    QLabel *lblKeyStoreNotice;
    QPushButton *btnShowKeyStore;
    TLinkLabel *lblOpenMarket;
    TLinkLabel *lblTestSuggest;
};

/*
 * Declares the settings object and the notes the project reader leaves on it. Each Qt property
 * pairs a getter with a Set-prefixed setter over one private field; setters store what they are
 * given with no checks and no signals. The constructor overwrites several field initialisers with
 * showcase defaults, and loadNotes stays outside the property list. A free getter and setter hold
 * the single instance for the run.
 */
#pragma once

#include "config_util.h"

#include <QList>

// What the project reader met and could not take as written (a number that is no number),
// with where it was: page and item numbers from 1, 0 when not about one.
struct TLoadNote
{
    int page = 0;
    int item = 0;
    QString text;

    // Memberwise comparison of page, item and text, so lists of notes compare equal only when
    // every note matches in the same order.
    bool operator==(const TLoadNote &) const = default;
};

// The one settings object: the user's remembered choices and the open showcase's
// configuration. The property order is the element order of UserConfig.xml.
class TUser : public TConfigUtil
{
    Q_OBJECT
    Q_PROPERTY(QString loadProjectFile READ loadProjectFile WRITE SetloadProjectFile)
    Q_PROPERTY(QString saveProjectFile READ saveProjectFile WRITE SetsaveProjectFile)
    Q_PROPERTY(QString loadPackageFile READ loadPackageFile WRITE SetloadPackageFile)
    Q_PROPERTY(QString savePackageFile READ savePackageFile WRITE SetsavePackageFile)
    Q_PROPERTY(QString keyStorePath READ keyStorePath WRITE SetkeyStorePath)
    Q_PROPERTY(QString keyStorePassword READ keyStorePassword WRITE SetkeyStorePassword STORED false)
    Q_PROPERTY(QString newKeyStorePath READ newKeyStorePath WRITE SetnewKeyStorePath)
    Q_PROPERTY(QString apkPath READ apkPath WRITE SetapkPath)
    Q_PROPERTY(QString admobPublishId READ admobPublishId WRITE SetadmobPublishId)
    Q_PROPERTY(QString packageName READ packageName WRITE SetpackageName)
    Q_PROPERTY(QString PackagePrefix READ PackagePrefix WRITE SetPackagePrefix)
    Q_PROPERTY(QString ApplicationName READ ApplicationName WRITE SetApplicationName)
    Q_PROPERTY(QString applicationIcon READ applicationIcon WRITE SetapplicationIcon)
    Q_PROPERTY(int applicationType READ applicationType WRITE SetapplicationType)
    Q_PROPERTY(int VersionCode READ VersionCode WRITE SetVersionCode)
    Q_PROPERTY(QString VersionName READ VersionName WRITE SetVersionName)
    Q_PROPERTY(QString androidSdk READ androidSdk WRITE SetandroidSdk)
    Q_PROPERTY(QString backgroundMusic READ backgroundMusic WRITE SetbackgroundMusic)
    Q_PROPERTY(QString imageListFolder READ imageListFolder WRITE SetimageListFolder)
    Q_PROPERTY(int pageWidth READ pageWidth WRITE SetpageWidth)
    Q_PROPERTY(int pageHeight READ pageHeight WRITE SetpageHeight)
    Q_PROPERTY(int backgroundType READ backgroundType WRITE SetbackgroundType)
    Q_PROPERTY(int backgroundColor READ backgroundColor WRITE SetbackgroundColor)
    Q_PROPERTY(QString backgroundImage READ backgroundImage WRITE SetbackgroundImage)
    Q_PROPERTY(bool useToAllPages READ useToAllPages WRITE SetuseToAllPages)
    Q_PROPERTY(int homePageIndex READ homePageIndex WRITE SethomePageIndex)
    Q_PROPERTY(QString runAppPath READ runAppPath WRITE SetrunAppPath)
    Q_PROPERTY(QString embeddedImage READ embeddedImage WRITE SetembeddedImage)
    Q_PROPERTY(QString imageListBackground READ imageListBackground WRITE SetimageListBackground)
    Q_PROPERTY(QString buttonDefaultImage READ buttonDefaultImage WRITE SetbuttonDefaultImage)
    Q_PROPERTY(QString buttonClickedImage READ buttonClickedImage WRITE SetbuttonClickedImage)
    Q_PROPERTY(QString toolbarBackground READ toolbarBackground WRITE SettoolbarBackground)
    Q_PROPERTY(QString runDeviceName READ runDeviceName WRITE SetrunDeviceName)
    Q_PROPERTY(QString savedMessageFile READ savedMessageFile WRITE SetsavedMessageFile)
    Q_PROPERTY(QString recentProjects READ recentProjects WRITE SetrecentProjects)
public:
    // Passes the path to TConfigUtil, then gives package prefix, application name, version, page
    // size, background and home page their starting values.
    explicit TUser(const QString &path, QObject *parent = nullptr);

    QString loadProjectFile() const { return FloadProjectFile; }
    // Setters here replace the field outright: an empty string clears the remembered path, and
    // nothing checks that the file exists.
    void SetloadProjectFile(const QString &value) { FloadProjectFile = value; }
    QString saveProjectFile() const { return FsaveProjectFile; }
    void SetsaveProjectFile(const QString &value) { FsaveProjectFile = value; }
    // Package files are remembered apart from project files, each with its own load and save path.
    QString loadPackageFile() const { return FloadPackageFile; }
    void SetloadPackageFile(const QString &value) { FloadPackageFile = value; }
    QString savePackageFile() const { return FsavePackageFile; }
    void SetsavePackageFile(const QString &value) { FsavePackageFile = value; }
    QString keyStorePath() const { return FkeyStorePath; }
    void SetkeyStorePath(const QString &value) { FkeyStorePath = value; }
    // Unlike every other property here it is declared STORED false, so it is flagged as not kept
    // with the saved settings; the value still lives in memory once set.
    QString keyStorePassword() const { return FkeyStorePassword; }
    void SetkeyStorePassword(const QString &value) { FkeyStorePassword = value; }
    QString newKeyStorePath() const { return FnewKeyStorePath; }
    void SetnewKeyStorePath(const QString &value) { FnewKeyStorePath = value; }
    QString apkPath() const { return FapkPath; }
    void SetapkPath(const QString &value) { FapkPath = value; }
    QString admobPublishId() const { return FadmobPublishId; }
    void SetadmobPublishId(const QString &value) { FadmobPublishId = value; }
    QString packageName() const { return FpackageName; }
    void SetpackageName(const QString &value) { FpackageName = value; }
    // Starts as the prefix set by the constructor, not empty.
    QString PackagePrefix() const { return FPackagePrefix; }
    void SetPackagePrefix(const QString &value) { FPackagePrefix = value; }
    QString ApplicationName() const { return FApplicationName; }
    void SetApplicationName(const QString &value) { FApplicationName = value; }
    QString applicationIcon() const { return FapplicationIcon; }
    void SetapplicationIcon(const QString &value) { FapplicationIcon = value; }
    // A plain int whose starting value is 0; the setter enforces no range.
    int applicationType() const { return FapplicationType; }
    void SetapplicationType(int value) { FapplicationType = value; }
    // The field initialiser is 0, but the constructor starts it at 1, with VersionName at 1.0.
    int VersionCode() const { return FVersionCode; }
    void SetVersionCode(int value) { FVersionCode = value; }
    QString VersionName() const { return FVersionName; }
    void SetVersionName(const QString &value) { FVersionName = value; }
    QString androidSdk() const { return FandroidSdk; }
    void SetandroidSdk(const QString &value) { FandroidSdk = value; }
    QString backgroundMusic() const { return FbackgroundMusic; }
    void SetbackgroundMusic(const QString &value) { FbackgroundMusic = value; }
    QString imageListFolder() const { return FimageListFolder; }
    void SetimageListFolder(const QString &value) { FimageListFolder = value; }
    // Page size starts at 1280 by 720 from the constructor; the setters accept any int, zero and
    // negative included.
    int pageWidth() const { return FpageWidth; }
    void SetpageWidth(int value) { FpageWidth = value; }
    int pageHeight() const { return FpageHeight; }
    void SetpageHeight(int value) { FpageHeight = value; }
    int backgroundType() const { return FbackgroundType; }
    void SetbackgroundType(int value) { FbackgroundType = value; }
    // Held as an int; the constructor's starting value is 0x80FFFF.
    int backgroundColor() const { return FbackgroundColor; }
    void SetbackgroundColor(int value) { FbackgroundColor = value; }
    QString backgroundImage() const { return FbackgroundImage; }
    void SetbackgroundImage(const QString &value) { FbackgroundImage = value; }
    // The property and getter are named useToAllPages while the field is FuserToAllPages; the
    // property list reaches the field only through these accessors.
    bool useToAllPages() const { return FuserToAllPages; }
    void SetuseToAllPages(bool value) { FuserToAllPages = value; }
    // Starts at 0; nothing here checks it against the number of pages.
    int homePageIndex() const { return FhomePageIndex; }
    void SethomePageIndex(int value) { FhomePageIndex = value; }
    QString runAppPath() const { return FrunAppPath; }
    void SetrunAppPath(const QString &value) { FrunAppPath = value; }
    QString embeddedImage() const { return FembeddedImage; }
    void SetembeddedImage(const QString &value) { FembeddedImage = value; }
    QString imageListBackground() const { return FimageListBackground; }
    void SetimageListBackground(const QString &value) { FimageListBackground = value; }
    QString buttonDefaultImage() const { return FbuttonDefaultImage; }
    void SetbuttonDefaultImage(const QString &value) { FbuttonDefaultImage = value; }
    QString buttonClickedImage() const { return FbuttonClickedImage; }
    void SetbuttonClickedImage(const QString &value) { FbuttonClickedImage = value; }
    QString toolbarBackground() const { return FtoolbarBackground; }
    void SettoolbarBackground(const QString &value) { FtoolbarBackground = value; }
    QString runDeviceName() const { return FrunDeviceName; }
    void SetrunDeviceName(const QString &value) { FrunDeviceName = value; }
    QString savedMessageFile() const { return FsavedMessageFile; }
    void SetsavedMessageFile(const QString &value) { FsavedMessageFile = value; }
    // The last projects opened or saved, newest first, one path a line.
    QString recentProjects() const { return FrecentProjects; }
    // Replaces the whole list at once, so changing one entry means writing back the full string.
    void SetrecentProjects(const QString &value) { FrecentProjects = value; }
    // Not stored: what the reader noted while opening the project, for the showcase check.
    const QList<TLoadNote> &loadNotes() const { return FloadNotes; }
    // Replaces the list as a whole; the reference loadNotes returns points at the field, so it
    // shows the new list after this call.
    void SetloadNotes(const QList<TLoadNote> &value) { FloadNotes = value; }

private:
    // Fields follow the property order one to one.
    QString FloadProjectFile;
    QString FsaveProjectFile;
    QString FloadPackageFile;
    QString FsavePackageFile;
    QString FkeyStorePath;
    QString FkeyStorePassword;
    QString FnewKeyStorePath;
    QString FapkPath;
    QString FadmobPublishId;
    QString FpackageName;
    QString FPackagePrefix;
    QString FApplicationName;
    QString FapplicationIcon;
    // Initialisers give zero values for every number and flag; the constructor then sets those
    // with showcase defaults.
    int FapplicationType = 0;
    int FVersionCode = 0;
    QString FVersionName;
    QString FandroidSdk;
    QString FbackgroundMusic;
    QString FimageListFolder;
    int FpageWidth = 0;
    int FpageHeight = 0;
    int FbackgroundType = 0;
    int FbackgroundColor = 0;
    QString FbackgroundImage;
    // Backs useToAllPages; false both by initialiser and in the constructor.
    bool FuserToAllPages = false;
    int FhomePageIndex = 0;
    QString FrunAppPath;
    QString FembeddedImage;
    QString FimageListBackground;
    QString FbuttonDefaultImage;
    QString FbuttonClickedImage;
    QString FtoolbarBackground;
    QString FrunDeviceName;
    QString FsavedMessageFile;
    QString FrecentProjects;
    // Changes only through SetloadNotes and starts empty.
    QList<TLoadNote> FloadNotes;
};

// The one TUser of the run, made at start-up (tests make their own). Null before that.
TUser *currentUser();
// Stores the pointer only: it takes no ownership, and passing null makes currentUser return null
// again.
void setCurrentUser(TUser *user);

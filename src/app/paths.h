#pragma once

#include <QString>

// The fixed locations of the program. Folder values always end with a separator.
// The application folder is the folder of the running executable; tests may point it
// at the staged folder with setApplicationFolder().

QString applicationFolder();
void setApplicationFolder(const QString &folder);
QString userDataFolder();
// Our private folder (mode 0700, owned by this user) under the system's temporary folder.
QString temporaryFolder();
QString systemTemporaryFolder();
QString privateTemporaryFolder(const QString &systemFolder);

// Application folder
QString languageFolder();
QString layerConfigFile();
QString showcaseTemplateFolder();
QString defaultApplicationIconFile();
QString placeholderImageFile();
QString imageListBackgroundFile();
QString buttonDefaultImageFile();
QString buttonClickedImageFile();
QString toolbarBackgroundFile();
QString homeMarkerFile();
QString fontsFolder();
QString demoProjectFile();
QString toolsFolder();
QString resourcesFolder();

// User-data folder
QString userConfigBase();   // without ".xml"; the settings store adds it
QString projectsFolder();
QString keysFolder();
QString applicationsFolder();

// Temporary folder
QString buildTempFolder();
// Pictures scaled for packages, kept by content between builds.
QString pictureCacheFolder();
// Font subsets and launcher icons a build made, for rebuilds.
QString derivedFilesFolder();

QString includeTrailingSeparator(const QString &path);
QString excludeTrailingSeparator(const QString &path);
// Index of the separator before a stored path's last part, or -1. Paths may come from
// Windows: both separators count, and a colon only after a drive letter.
qsizetype lastPathDelimiter(const QString &path);
QString storedFileName(const QString &path);
QString parentAndName(const QString &path);
QString nameAndExtension(const QString &name, const QString &extension);

QString numberToLetters(qint64 number);
QString defaultPackageName();

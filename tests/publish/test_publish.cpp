#include "app/app_utils.h"
#include "common/dead_lock.h"
#include "common/small_disk.h"
#include "common/zip_entry.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "app/xml_helper.h"
#include "document/item_info.h"
#include "publish/app_resource.h"
#include "publish/default_publish.h"
#include "publish/showcase_check.h"
#include "publish/showcase_publish.h"
#include "publish/string_map.h"
#include "publish/work_folder_lock.h"
#include "tools/find_jre.h"
#include "tools/key_tool.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QImageReader>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <limits>

namespace {

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAll());
}

void makePicture(const QString &path, QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, "PNG"));
}

// The work folders and their companion folders of every build.
QStringList workFolders()
{
    return QDir(buildTempFolder()).entryList({QStringLiteral("ShowCase*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

struct ZipEntry
{
    QString name;
    int method;
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of the staged application folder made of links, in which each file named in
// `replaced` (relative path) is missing (null bytes) or an executable with the given bytes.
// The folders along those paths are real, so nothing of the staged folder is changed.
QString makeAppVariant(const QTemporaryDir &variant, const QMap<QString, QByteArray> &replaced)
{
    const QString app = includeTrailingSeparator(variant.path());
    const QString original = QStringLiteral(QM_APP_DIR "/");
    QSet<QString> realFolders;
    for (const QString &path : replaced.keys()) {
        const QStringList parts = path.split(u'/');
        for (qsizetype level = 1; level < parts.size(); ++level)
            realFolders.insert(QStringList(parts.mid(0, level)).join(u'/') + u'/');
    }
    std::function<void(const QString &)> fill = [&](const QString &prefix) {
        QDir().mkpath(app + prefix);
        const QDir source(original + prefix);
        for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            const QString relative = prefix + entry.fileName();
            if (realFolders.contains(relative + u'/'))
                fill(relative + u'/');
            else if (!replaced.contains(relative))
                QFile::link(entry.absoluteFilePath(), app + relative);
        }
    };
    fill(QString());
    for (auto it = replaced.begin(); it != replaced.end(); ++it) {
        if (it.value().isNull())
            continue;
        QFile file(app + it.key());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(it.value());
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
    }
    return app;
}

QList<ZipEntry> zipEntries(const QString &path)
{
    QList<ZipEntry> entries;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        entries.append({QString::fromUtf8(stat.name), int(stat.comp_method)});
    }
    zip_close(archive);
    return entries;
}


// What a build says when it stops; empty when it went through.
QString publishError(TShowcasePublish &publisher)
{
    try {
        publisher.PublishApplication(0, QString());
    } catch (const TError &e) {
        return e.text();
    }
    return QString();
}

} // namespace

class TestPublish : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TUser> m_user;

    TPageList sharingShowcase();

private slots:
    void initTestCase();
    void init();
    void stringMap();
    void colours_data();
    void colours();
    void workFolderNames();
    void copyResources();
    void exportNamingAndSharing();
    void exportFailures();
    void manifestVersionCode();
    void fullBuild();
    void failedBuildLeavesNothing();
    void failedStepKeepsOldPackage_data();
    void failedStepKeepsOldPackage();
    void destinationIsAnInput();
    void concurrentBuilds();
    void staleWorkFolders();
    void showcaseCheck_data();
    void showcaseCheck();
    void checkCommand();
    void clearErrors_data();
    void clearErrors();
    void missingJavaRuntime();
    void stableTestKey();
    void noPasswordOnAnyCommandLine();
    void toolHostChangesNothing();
    void testBuild();
    void headlessDemoBuild();
    void projectFromAnotherMachineBuilds();
    void headlessWrongKey_data();
    void headlessWrongKey();
};

void TestPublish::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    loadDefaultMessageTable();
    findJre();
    QVERIFY(m_dir.isValid());
}

void TestPublish::init()
{
    m_user = std::make_unique<TUser>(m_dir.filePath(QStringLiteral("UserConfig")));
}

void TestPublish::stringMap()
{
    TStringMap map;
    map.Put(QStringLiteral("a"), QStringLiteral("1"));
    map.Put(QStringLiteral("b"), QString());
    map.Put(QStringLiteral("A"), QStringLiteral("2"));
    map.Put(QStringLiteral("a"), QStringLiteral("3"));
    QCOMPARE(map.Get(QStringLiteral("a")), QStringLiteral("3"));
    QCOMPARE(map.Get(QStringLiteral("A")), QStringLiteral("2"));
    QVERIFY(!map.Exists(QStringLiteral("b")));
    QCOMPARE(map.Keys(), (QStringList{"a", "A"}));
    map.Clear();
    QVERIFY(map.Keys().isEmpty());
}

void TestPublish::colours_data()
{
    QTest::addColumn<qint32>("windows");
    QTest::addColumn<qint32>("android");
    QTest::newRow("black") << qint32(0) << qint32(-16777216);
    QTest::newRow("white") << qint32(0xFFFFFF) << qint32(-1);
    QTest::newRow("red") << qint32(0x0000FF) << qint32(-65536);
    QTest::newRow("blue, top byte ignored") << qint32(0x7FFF0000) << qint32(0xFF0000FFu);
    QTest::newRow("default background") << qint32(0x80FFFF) << qint32(0xFFFFFF80u);
}

void TestPublish::colours()
{
    QFETCH(qint32, windows);
    QFETCH(qint32, android);
    QCOMPARE(androidColor(windows), android);
}

void TestPublish::workFolderNames()
{
    TShowcaseResource resource;
    QCOMPARE(resource.getRootPath(), showcaseTemplateFolder());
    const QRegularExpression pattern(QStringLiteral("^ShowCase[1-8]{10}$"));
    for (int i = 0; i < 50; ++i)
        QVERIFY(pattern.match(resource.ApplicationFolder()).hasMatch());
}

void TestPublish::copyResources()
{
    // A copy of the template with a .svn folder, and without its code file.
    QTemporaryDir app;
    QVERIFY(copyFolder(QStringLiteral(QM_APP_DIR "/Resources"), app.filePath(QStringLiteral("Resources"))));
    const QString root = app.filePath(QStringLiteral("Resources/ShowCase/"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("assets/.svn")));
    setApplicationFolder(app.path());
    TShowcaseResource resource;
    QTemporaryDir work;
    const QString dest = work.path() + u'/';
    QVERIFY(resource.CopyResources(dest));
    QVERIFY(QFileInfo::exists(dest + QStringLiteral("resources.arsc")));
    QVERIFY(QFileInfo::exists(dest + QStringLiteral("res/drawable-xxxhdpi-v4/icon.png")));
    QVERIFY(!QFileInfo::exists(dest + QStringLiteral("assets/.svn")));
    QVERIFY(!QFileInfo::exists(dest + QStringLiteral("AndroidManifest.xml")));
    QVERIFY(!QFileInfo::exists(dest + QStringLiteral("assembly-descriptor.xml")));
    QFile dex(dest + QStringLiteral("classes.dex"));
    QVERIFY(dex.open(QIODevice::ReadOnly));
    QVERIFY(dex.read(4) == "dex\n");

    // An empty code file deciphers to an empty file.
    QFile empty(work.filePath(QStringLiteral("empty.bin")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(resource.decryptFile(empty.fileName(), work.filePath(QStringLiteral("out.dex"))));
    QCOMPARE(QFileInfo(work.filePath(QStringLiteral("out.dex"))).size(), 0);
    QVERIFY(!resource.decryptFile(work.filePath(QStringLiteral("missing")), work.filePath(QStringLiteral("x"))));

    QVERIFY(QFile::remove(root + QStringLiteral("classes_reg.dex")));
    QTemporaryDir second;
    QVERIFY(!resource.CopyResources(second.path() + u'/'));
    QVERIFY(QFileInfo::exists(second.filePath(QStringLiteral("resources.arsc"))));
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
}

TPageList TestPublish::sharingShowcase()
{
    const QString shared = m_dir.filePath(QStringLiteral("shared.png"));
    const QString upper = m_dir.filePath(QStringLiteral("Photo.PNG"));
    makePicture(shared, Qt::red);
    makePicture(upper, Qt::green);
    makePicture(m_dir.filePath(QStringLiteral("b.jpg")), Qt::blue);
    makePicture(m_dir.filePath(QStringLiteral("c.gif")), Qt::yellow);

    TPageList pages;
    for (int p = 0; p < 3; ++p)
        pages.push_back(std::make_unique<TImageInfo>(p));
    pages[0]->SetbackgroundType(bt_Image);
    pages[0]->SetbackgroundFile(shared);
    pages[2]->SetbackgroundType(bt_Image);
    pages[2]->SetbackgroundFile(shared);
    pages[1]->SetbackgroundColor(0x0000FF);

    TItemInfoList &items = pages[1]->itemInfoList();
    auto text = createItemInfo(it_Text);
    text->Setleft(10.5);
    text->Settop(11.5);
    itemCast<TTextItemInfo>(text.get())->Settext(QStringLiteral("Tom & <b>Jerry</b> ]]> end"));
    items.Add(std::move(text));
    auto image = createItemInfo(it_Image);
    itemCast<TImageItemInfo>(image.get())->Setimage(upper);
    items.Add(std::move(image));
    auto missing = createItemInfo(it_Image);
    itemCast<TImageItemInfo>(missing.get())->Setimage(m_dir.filePath(QStringLiteral("gone.png")));
    items.Add(std::move(missing));
    auto button = createItemInfo(it_Button);
    itemCast<TButtonItemInfo>(button.get())->SetdefaultImage(QString());
    itemCast<TButtonItemInfo>(button.get())->SetclickedImage(shared);
    items.Add(std::move(button));
    auto list = createItemInfo(it_ImageList);
    auto *imageList = itemCast<TImageListItemInfo>(list.get());
    imageList->Setbackground(QString());
    imageList->add(upper);
    imageList->add(m_dir.filePath(QStringLiteral("b.jpg")));
    imageList->add(m_dir.filePath(QStringLiteral("c.gif")));
    imageList->Setassociate(1);
    items.Add(std::move(list));
    auto toolbar = createItemInfo(it_Toolbar);
    itemCast<TToolbarItemInfo>(toolbar.get())->SetbackgroundImage(shared);
    items.Add(std::move(toolbar));
    return pages;
}

void TestPublish::exportNamingAndSharing()
{
    const TPageList pages = sharingShowcase();
    const QString buttonImageBefore = itemCast<TButtonItemInfo>(pages[1]->itemInfoList().item(3))->clickedImage();
    QStringList progress;
    TShowcasePublish publisher(&pages, m_user.get(), [&](const QString &text) { progress.append(text); });
    QTemporaryDir work;
    publisher.copyResources(work.path(), QString());

    const QString assets = work.filePath(QStringLiteral("assets/"));
    QStringList files = QDir(assets).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{"embedded_image2_2.PNG", "embedded_image_file2_5_2.jpg",
                                 "embedded_image_file2_5_3.gif", "image1.png", "showcase.xml"}));
    // A line for each picture packed, one for the picture left out, the sizes, and the fonts.
    QCOMPARE(progress.size(), 7);
    QCOMPARE(progress.first(), formatMessage(124, {m_dir.filePath(QStringLiteral("shared.png"))}));
    QVERIFY(progress.at(4).contains(QStringLiteral("gone.png")) && progress.at(4).contains(QStringLiteral("left out")));
    QVERIFY(progress.at(5).startsWith(QStringLiteral("Pictures: ")));
    QVERIFY2(progress.at(6).startsWith(QStringLiteral("Fonts: ")), qPrintable(progress.at(6)));
    // The document itself is unchanged.
    QCOMPARE(itemCast<TButtonItemInfo>(pages[1]->itemInfoList().item(3))->clickedImage(), buttonImageBefore);
    QCOMPARE(pages[0]->backgroundFile(), m_dir.filePath(QStringLiteral("shared.png")));

    TXmlHelper xml(assets + QStringLiteral("showcase.xml"), xhm_read_file);
    const QDomElement application = xml.getChild(xml.getChildOfRoot(QStringLiteral("Config"), 0), QStringLiteral("Application"), 0);
    QCOMPARE(application.attribute(QStringLiteral("pageWidth")), QStringLiteral("1280"));
    QCOMPARE(application.attribute(QStringLiteral("backgroundMusic")), QString());
    const QDomElement pagesNode = xml.getChildOfRoot(QStringLiteral("Pages"), 0);
    QCOMPARE(TXmlHelper::ChildCount(pagesNode, QStringLiteral("Page")), 3);
    const QDomElement page2 = TXmlHelper::getChild(pagesNode, QStringLiteral("Page"), 1);
    const QDomElement page3 = TXmlHelper::getChild(pagesNode, QStringLiteral("Page"), 2);
    QCOMPARE(page3.attribute(QStringLiteral("backgroundFile")), QStringLiteral("image1.png"));
    QCOMPARE(page2.attribute(QStringLiteral("backgroundColor")), QStringLiteral("-65536"));
    QStringList pageAttributes;
    for (int i = 0; i < page2.attributes().count(); ++i)
        pageAttributes.append(page2.attributes().item(i).nodeName());
    QCOMPARE(pageAttributes.size(), 4);

    const QDomElement itemsNode = TXmlHelper::getChild(page2, QStringLiteral("Items"), 0);
    const QDomElement text = TXmlHelper::getChild(itemsNode, QStringLiteral("Item"), 0);
    QCOMPARE(text.attribute(QStringLiteral("left")), QStringLiteral("10"));
    QCOMPARE(text.attribute(QStringLiteral("top")), QStringLiteral("12"));
    QCOMPARE(text.attribute(QStringLiteral("bold")), QStringLiteral("False"));
    QCOMPARE(TXmlHelper::getValue(text), QStringLiteral("Tom & <b>Jerry</b> ]]> end"));
    const QDomElement image = TXmlHelper::getChild(itemsNode, QStringLiteral("Item"), 1);
    QCOMPARE(TXmlHelper::getValue(image), QStringLiteral("embedded_image2_2.PNG"));
    QVERIFY(!image.hasAttribute(QStringLiteral("imageName")));
    const QDomElement missing = TXmlHelper::getChild(itemsNode, QStringLiteral("Item"), 2);
    // A picture left out leaves no local path behind.
    QCOMPARE(TXmlHelper::getValue(missing), QString());
    const QDomElement button = TXmlHelper::getChild(itemsNode, QStringLiteral("Item"), 3);
    QCOMPARE(button.attribute(QStringLiteral("defaultImage")), QString());
    // Without its default picture a button has no pressed picture either, and names no local file.
    QCOMPARE(button.attribute(QStringLiteral("clickedImage")), QString());
    const QDomElement list = TXmlHelper::getChild(itemsNode, QStringLiteral("Item"), 4);
    const QDomElement images = TXmlHelper::getChild(list, QStringLiteral("Images"), 0);
    QCOMPARE(TXmlHelper::ChildCount(images, QStringLiteral("Image")), 3);
    // The first entry is the same file as the image item's: shared, not copied again.
    QCOMPARE(TXmlHelper::getValueOfChild(images, QStringLiteral("Image"), 0), QStringLiteral("embedded_image2_2.PNG"));
    QCOMPARE(TXmlHelper::getValueOfChild(images, QStringLiteral("Image"), 1), QStringLiteral("embedded_image_file2_5_2.jpg"));
    QCOMPARE(list.attribute(QStringLiteral("associate")), QStringLiteral("1"));
    const QDomElement toolbar = TXmlHelper::getChild(itemsNode, QStringLiteral("Item"), 5);
    QCOMPARE(toolbar.attribute(QStringLiteral("background")), QStringLiteral("image1.png"));
    QCOMPARE(toolbar.attribute(QStringLiteral("itemType")), QStringLiteral("8"));
}

void TestPublish::exportFailures()
{
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    pages[0]->SetbackgroundType(bt_Image);
    const QString missing = m_dir.filePath(QStringLiteral("no-background.png"));
    pages[0]->SetbackgroundFile(missing);
    TShowcasePublish publisher(&pages, m_user.get(), {});
    QTemporaryDir work;
    // A missing page background is left out; its path goes nowhere.
    publisher.copyResources(work.path(), QString());
    {
        QFile xml(work.filePath(QStringLiteral("assets/showcase.xml")));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QVERIFY(!xml.readAll().contains("no-background"));
    }

    // Music and icon: music copied as "background" + extension, icon converted to PNG.
    pages[0]->SetbackgroundType(bt_Color);
    const QString music = m_dir.filePath(QStringLiteral("song.OGG"));
    QFile musicFile(music);
    QVERIFY(musicFile.open(QIODevice::WriteOnly));
    musicFile.write("OggS");
    musicFile.close();
    QImage iconPicture(400, 300, QImage::Format_RGB32);
    iconPicture.fill(Qt::magenta);
    QVERIFY(iconPicture.save(m_dir.filePath(QStringLiteral("icon.jpg")), "PNG"));
    m_user->SetbackgroundMusic(music);
    m_user->SetapplicationIcon(m_dir.filePath(QStringLiteral("icon.jpg")));
    publisher.copyResources(work.path(), QString());
    QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("assets/background.OGG"))));
    QCOMPARE(publisher.backgroundMusic(), QStringLiteral("background.OGG"));
    // One launcher icon for each screen density the template has, at its size.
    for (const auto &[density, side] : {std::pair{"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144},
                                         {"xxxhdpi", 192}}) {
        QImageReader icon(work.filePath(QStringLiteral("res/drawable-%1-v4/icon.png").arg(QLatin1String(density))));
        QCOMPARE(icon.format(), QByteArray("png"));
        QCOMPARE(icon.size(), QSize(side, side * 3 / 4));
    }
}

void TestPublish::manifestVersionCode()
{
    const QString templateManifest = showcaseTemplateFolder() + QStringLiteral("AndroidManifest.xml");
    QFile original(templateManifest);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    TPageList pages;
    TShowcasePublish publisher(&pages, m_user.get(), {});
    publisher.InitAppSource(0);
    publisher.publishInfo().SetversionCode(258);
    publisher.publishInfo().SetpackagePrefix(QStringLiteral("com. tavro "));
    publisher.publishInfo().SetpackageName(QStringLiteral("shop"));
    publisher.publishInfo().SetappName(QStringLiteral("My \"best\"; shop"));
    QTemporaryDir work;
    publisher.manifestStep(showcaseTemplateFolder(), work.path() + u'/', QString());

    QFile copy(buildTempFolder() + QStringLiteral("AndroidManifest.xml"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll().mid(1312, 4), QByteArray("\x02\x01\x00\x00", 4));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("AndroidManifest.xml"))));

    // A template without a manifest stops with message 64.
    try {
        publisher.manifestStep(work.filePath(QStringLiteral("nowhere")), work.path() + u'/', QString());
        QFAIL("a missing manifest must stop the build");
    } catch (const TError &error) {
        QCOMPARE(error.text(), message(64));
    }
}

void TestPublish::fullBuild()
{
    const TPageList pages = sharingShowcase();
    const int workFoldersBefore = int(workFolders().size());
    TShowcasePublish publisher(&pages, m_user.get(), {});
    TPublishInfo &info = publisher.publishInfo();
    applySigningKey(info, readTestKey());
    info.SetversionCode(258);
    info.SetversionName(QStringLiteral("2.5 beta"));
    // Blanks in and after the prefix are removed when used.
    info.SetpackagePrefix(QStringLiteral("com. tavro .app "));
    info.SetpackageName(QStringLiteral("shop"));
    info.SetappName(QStringLiteral("Ann's \"best\"; shop"));
    const QString dest = m_dir.filePath(QStringLiteral("not/yet/My App.apk"));
    info.SetdestPath(dest);

    QCOMPARE(publisher.PublishApplication(0, QString()), dest);
    QVERIFY(QFileInfo::exists(dest));
    QCOMPARE(int(workFolders().size()), workFoldersBefore);

    const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), dest});
    QVERIFY2(badging.contains(QStringLiteral("package: name='com.tavro.app.shop' versionCode='258' versionName='2.5 beta'")),
             qPrintable(badging));
    QVERIFY2(badging.contains(QStringLiteral("application-label:'Ann's \\\"best\\\"; shop'")), qPrintable(badging));
    QVERIFY(badging.contains(QStringLiteral("launchable-activity: name='com.tavro.showcase.main.ShowCaseActivity'")));

    int code = -1;
    const QString verify = run(QStringLiteral("apksigner"), {QStringLiteral("verify"), QStringLiteral("-v"), dest}, &code);
    QCOMPARE(code, 0);
    for (const char *scheme : {"v1 scheme (JAR signing): true", "v2 scheme (APK Signature Scheme v2): true",
                               "v3 scheme (APK Signature Scheme v3): true"}) {
        QVERIFY2(verify.contains(QLatin1String(scheme)), qPrintable(verify));
    }
    run(QStringLiteral(QM_APP_DIR "/Tools/zipalign"), {QStringLiteral("-c"), QStringLiteral("4"), dest}, &code);
    QCOMPARE(code, 0);
    // Nothing beside the package: no v4 signature file, no partial file.
    QCOMPARE(QDir(QFileInfo(dest).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("My App.apk")});

    int assets = 0;
    for (const ZipEntry &entry : zipEntries(dest)) {
        if (entry.name.startsWith(QLatin1String("assets/")) || entry.name == QLatin1String("resources.arsc")) {
            QVERIFY2(entry.method == ZIP_CM_STORE, qPrintable(entry.name));
            ++assets;
        }
        if (entry.name == QLatin1String("classes.dex"))
            QCOMPARE(entry.method, int(ZIP_CM_DEFLATE));
    }
    QVERIFY(assets > 5);
}

void TestPublish::failedBuildLeavesNothing()
{
    // A problem the check finds stops the build and leaves no folder behind.
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    pages[0]->SetbackgroundType(bt_Image);
    const QString notes = m_dir.filePath(QStringLiteral("notes.png"));
    QFile text(notes);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    pages[0]->SetbackgroundFile(notes);
    const QStringList before = workFolders();
    {
        TShowcasePublish publisher(&pages, m_user.get(), {});
        applySigningKey(publisher.publishInfo(), readTestKey());
        applyShowcaseSettings(publisher.publishInfo(), *m_user);
        publisher.publishInfo().SetdestPath(m_dir.filePath(QStringLiteral("x.apk")));
        try {
            publisher.PublishApplication(0, QString());
            QFAIL("a background that is no picture was built");
        } catch (const TError &error) {
            QVERIFY2(error.text().contains(QStringLiteral("page 1")) && error.text().contains(QStringLiteral("notes.png")),
                     qPrintable(error.text()));
        }
    }
    QCOMPARE(workFolders(), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x.apk"))));

    // A failing step keeps the work folder on request, for diagnosis, with the template
    // files and the patched manifest.
    QTemporaryDir variant;
    setApplicationFolder(makeAppVariant(variant, {{QStringLiteral("Tools/ApkSign.jar"), QByteArray("not a jar")}}));
    const TPageList good = sharingShowcase();
    TShowcasePublish publisher(&good, m_user.get(), {});
    applySigningKey(publisher.publishInfo(), readTestKey());
    applyShowcaseSettings(publisher.publishInfo(), *m_user);
    publisher.publishInfo().SetpackageName(QStringLiteral("kept"));
    publisher.publishInfo().SetdestPath(m_dir.filePath(QStringLiteral("x.apk")));
    publisher.setKeepWorkFolder(true);
    publisher.setNativeSigningUsed(false);
    const QString error = publishError(publisher);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(!error.isEmpty());
    const QString left = publisher.workFolder();
    QVERIFY2(QFileInfo::exists(left + QStringLiteral("classes.dex")), qPrintable(error));
    QVERIFY(QFileInfo::exists(left + QStringLiteral("AndroidManifest.xml")));
    deleteFolder(left);
    deleteFolder(publisher.buildFolder());
    QCOMPARE(workFolders(), before);
}

void TestPublish::failedStepKeepsOldPackage_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("replacement");
    QTest::newRow("last signing step fails") << "ApkSign.jar" << QByteArray("not a jar");
    QTest::newRow("last signing step missing") << "ApkSign.jar" << QByteArray();
    QTest::newRow("manifest tool missing") << "Manifest.jar" << QByteArray();
    QTest::newRow("manifest tool broken") << "Manifest.jar" << QByteArray("not a jar");
}

void TestPublish::failedStepKeepsOldPackage()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, replacement);
    // A copy of the application folder whose one tool is missing or broken.
    QTemporaryDir variant;
    const QString app = makeAppVariant(variant, {{QStringLiteral("Tools/") + tool, replacement}});

    const QString dest = m_dir.filePath(QStringLiteral("kept.apk"));
    QFile old(dest);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the good package of yesterday");
    old.close();
    const QStringList before = workFolders();

    setApplicationFolder(app);
    const TPageList pages = sharingShowcase();
    TShowcasePublish publisher(&pages, m_user.get(), {});
    applySigningKey(publisher.publishInfo(), readTestKey());
    applyShowcaseSettings(publisher.publishInfo(), *m_user);
    publisher.publishInfo().SetpackageName(QStringLiteral("kept"));
    publisher.publishInfo().SetdestPath(dest);
    // The Java tools of the variant do the work, none of it from an earlier build.
    publisher.setNativeSigningUsed(false);
    publisher.setBuildCacheFolder(QString());
    const QString error = publishError(publisher);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY2(!error.isEmpty(), "the build reported success");
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the good package of yesterday"));
    QCOMPARE(workFolders(), before);
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".kept*"), QStringLiteral("kept.apk.*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestPublish::destinationIsAnInput()
{
    // The build command refuses to write over the project or the key store.
    const QString folder = m_dir.filePath(QStringLiteral("inputs/"));
    QVERIFY(copyFolder(QStringLiteral(QM_APP_DIR "/demo"), folder));
    const QString project = folder + QStringLiteral("demo.xml");
    const QString store = folder + QStringLiteral("release.key");
    QVERIFY(QFile::copy(readTestKey().storeFile, store));
    const QByteArray projectBytes = readBytes(project);
    const QByteArray storeBytes = readBytes(store);
    const TTestKey key = readTestKey();

    const QList<QStringList> cases = {
        {project, QStringLiteral("-o"), project},
        {project, QStringLiteral("-o"), store, QStringLiteral("--keystore"), store, QStringLiteral("--alias"), key.alias},
        // Another spelling of the same file.
        {project, QStringLiteral("-o"), folder + QStringLiteral("pictures/../demo.xml")},
    };
    for (const QStringList &arguments : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMERE_STORE_PASSWORD"), key.storePassword);
        environment.insert(QStringLiteral("QUILLMERE_KEY_PASSWORD"), key.keyPassword);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QM_APP_DIR "/quillmere"), QStringList{QStringLiteral("build")} + arguments);
        QVERIFY(process.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(process.exitCode() != 0, qPrintable(arguments.join(u' ')));
        QVERIFY2(errors.contains(QStringLiteral("the build reads that file")), qPrintable(errors));
        QCOMPARE(readBytes(project), projectBytes);
        QCOMPARE(readBytes(store), storeBytes);
    }
}

void TestPublish::concurrentBuilds()
{
    // Two builds at once, each with its own version code, each get their own.
    const QString folder = m_dir.filePath(QStringLiteral("concurrent/"));
    QVERIFY(copyFolder(QStringLiteral(QM_APP_DIR "/demo"), folder));
    const QByteArray demo = readBytes(folder + QStringLiteral("demo.xml"));
    QVERIFY(demo.contains("<VersionCode><![CDATA[1]]></VersionCode>"));
    QList<QProcess *> builds;
    for (int code : {41, 42}) {
        const QString project = folder + QStringLiteral("v%1.xml").arg(code);
        QByteArray bytes = demo;
        bytes.replace("<VersionCode><![CDATA[1]]></VersionCode>",
                      "<VersionCode><![CDATA[" + QByteArray::number(code) + "]]></VersionCode>");
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        auto *process = new QProcess(this);
        process->start(QStringLiteral(QM_APP_DIR "/quillmere"),
                       {QStringLiteral("build"), project, QStringLiteral("-o"), folder + QStringLiteral("v%1.apk").arg(code)});
        builds.append(process);
    }
    for (QProcess *process : builds) {
        QVERIFY(process->waitForFinished(180000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        delete process;
    }
    // The same project and key give the same package, byte for byte, seconds later too.
    QProcess again;
    again.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("build"), folder + QStringLiteral("v41.xml"),
                                                          QStringLiteral("-o"), folder + QStringLiteral("again.apk")});
    QVERIFY(again.waitForFinished(180000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(readBytes(folder + QStringLiteral("again.apk")) == readBytes(folder + QStringLiteral("v41.apk")));
    for (int code : {41, 42}) {
        const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"),
                                                            folder + QStringLiteral("v%1.apk").arg(code)});
        QVERIFY2(badging.contains(QStringLiteral("versionCode='%1'").arg(code)), qPrintable(badging));
    }
}

void TestPublish::staleWorkFolders()
{
    // Folders of killed builds and previews, of live ones, and folders without a lock.
    enum Lock { Dead, Live, None, NoneDaysOld };
    struct Folder
    {
        QStringList names;   // the work folder and its companion, or a preview's folder
        Lock lock;
        bool stays;
    };
    const QList<Folder> folders = {
        {{"ShowCase1111111111", "ShowCase1111111111.build"}, Dead, false},
        {{"ShowCase2222222222", "ShowCase2222222222.build"}, Live, true},
        {{"Preview-dead01"}, Dead, false},
        {{"Preview-live01"}, Live, true},
        {{"ShowCase3333333333"}, NoneDaysOld, false},
        {{"ShowCase4444444444", "ShowCase4444444444.build"}, None, true},
        {{"Notes"}, Dead, true},
    };
    const QString temp = buildTempFolder();
    std::vector<std::unique_ptr<TWorkFolderLock>> liveLocks;
    for (const Folder &folder : folders) {
        for (const QString &name : folder.names) {
            QVERIFY(QDir().mkpath(temp + name + "/assets"));
            QVERIFY(saveFileContents(temp + name + "/assets/page.png", QByteArray(4096, 'x')));
        }
        const QString holder = temp + folder.names.last();
        if (folder.lock == Dead)
            QVERIFY(writeDeadProcessLock(TWorkFolderLock::lockFile(holder)));
        else if (folder.lock == Live)
            liveLocks.push_back(std::make_unique<TWorkFolderLock>(holder));
        if (folder.lock == NoneDaysOld) {
            const timespec daysAgo = {time(nullptr) - 3 * 24 * 3600, 0};
            const timespec times[2] = {daysAgo, daysAgo};
            QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(holder).constData(), times, 0) == 0);
        }
    }

    // A build killed while it works leaves its folders, locked by a process gone.
    QProcess killed;
    killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-work-folders")});
    QVERIFY(killed.waitForStarted());
    while (!killed.canReadLine() && killed.waitForReadyRead(60000)) {
    }
    const QString killedFolder = excludeTrailingSeparator(QString::fromLocal8Bit(killed.readLine()).trimmed());
    QLockFile killedLock(TWorkFolderLock::lockFile(killedFolder));
    qint64 pid = 0;
    QVERIFY2(killedLock.getLockInfo(&pid, nullptr, nullptr), qPrintable(killedFolder));
    QCOMPARE(pid, killed.processId());
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished());
    QVERIFY(QFileInfo::exists(killedFolder.chopped(int(qstrlen(".build")))));

    // The next build, another process, clears what the dead left and nothing of the living.
    QProcess next;
    next.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("build"), QStringLiteral(QM_APP_DIR "/demo/demo.xml"),
                                                         QStringLiteral("-o"), m_dir.filePath(QStringLiteral("next.apk"))});
    QVERIFY(next.waitForFinished(180000));
    QVERIFY2(next.exitCode() == 0, next.readAllStandardError().constData());
    for (const Folder &folder : folders) {
        for (const QString &name : folder.names)
            QVERIFY2(QFileInfo::exists(temp + name) == folder.stays, qPrintable(name));
    }
    QVERIFY(!QFileInfo::exists(killedFolder));
    QVERIFY(!QFileInfo::exists(killedFolder.chopped(int(qstrlen(".build")))));
    QVERIFY(QFileInfo::exists(TWorkFolderLock::lockFile(temp + "Preview-live01")));

    liveLocks.clear();
    for (const Folder &folder : folders) {
        for (const QString &name : folder.names)
            deleteFolder(temp + name);
    }
}

void TestPublish::noPasswordOnAnyCommandLine()
{
    // A runtime that records every argument list, then runs the real one.
    QTemporaryDir variant;
    const QString log = m_dir.filePath(QStringLiteral("arguments.log"));
    const QByteArray recorder = "#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '" + QFile::encodeName(log) + "'\nexec '";
    auto recording = [&](const char *program) {
        return recorder + QFile::encodeName(QStringLiteral(QM_APP_DIR "/") + QLatin1String(program)) + "' \"$@\"\n";
    };
    const QString app = makeAppVariant(variant, {{QStringLiteral("jre/bin/java"), recording("jre/bin/java")}});

    const QString storePassword = QStringLiteral("Store-Pw-71c3");
    setApplicationFolder(app);
    findJre();
    QString error;
    QStringList arguments;
    // Key creation and check; then a build in the tool host and one with a runtime per tool.
    try {
        TKeyTool keys;
        keys.SetKeyPath(m_dir.filePath(QStringLiteral("recorded.key")));
        keys.SetKeyPassword(storePassword);
        keys.SetCreatorName(QStringLiteral("Ann"));
        keys.CreateKey();
        QVERIFY(keys.ValidateStorePassword(keys.KeyPath(), storePassword));
        for (bool hosted : {true, false}) {
            const TPageList pages = sharingShowcase();
            TShowcasePublish publisher(&pages, m_user.get(), {});
            applySigningKey(publisher.publishInfo(), {keys.KeyPath(), keys.KeyName(), storePassword, storePassword});
            applyShowcaseSettings(publisher.publishInfo(), *m_user);
            publisher.publishInfo().SetpackageName(QStringLiteral("recorded"));
            const QString dest = m_dir.filePath(hosted ? QStringLiteral("hosted.apk") : QStringLiteral("separate.apk"));
            publisher.publishInfo().SetdestPath(dest);
            publisher.setToolHostUsed(hosted);
            // Every Java tool runs: the signers too, and the manifest tool, not a cached manifest.
            publisher.setNativeSigningUsed(false);
            publisher.setBuildCacheFolder(QString());
            publisher.PublishApplication(0, QString());
            int code = -1;
            run(QStringLiteral("apksigner"), {QStringLiteral("verify"), dest}, &code);
            QCOMPARE(code, 0);
            arguments.append(QString::fromUtf8(readBytes(log)));
            QFile::remove(log);
        }
    } catch (const TError &e) {
        error = e.text();
    }
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    findJre();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(arguments.size(), 2);
    // Every runtime was recorded, none with the password.
    QVERIFY2(arguments[0].contains(QLatin1String("KeyTool.jar")) && arguments[0].contains(QLatin1String("-jar ToolHost.jar")),
             qPrintable(arguments[0]));
    for (const char *expected : {"-jar Manifest.jar", "-jar JarSigner.jar -check", "-jar ApkSign.jar"})
        QVERIFY2(arguments[1].contains(QLatin1String(expected)), qPrintable(arguments[1]));
    QVERIFY2(!arguments.join(QString()).contains(storePassword), qPrintable(arguments.join(QString())));
}

void TestPublish::toolHostChangesNothing()
{
    // One runtime for the whole build or one per tool: the same package, the same messages.
    QList<QByteArray> packages;
    QList<QStringList> messages;
    for (bool hosted : {true, false}) {
        QStringList texts;
        const TPageList pages = sharingShowcase();
        TShowcasePublish publisher(&pages, m_user.get(), [&texts](const QString &text) { texts.append(text); });
        applySigningKey(publisher.publishInfo(), readTestKey());
        applyShowcaseSettings(publisher.publishInfo(), *m_user);
        publisher.publishInfo().SetpackageName(QStringLiteral("same"));
        const QString dest = m_dir.filePath(QStringLiteral("same-%1.apk").arg(hosted));
        publisher.publishInfo().SetdestPath(dest);
        publisher.setToolHostUsed(hosted);
        publisher.setNativeSigningUsed(false);
        publisher.setBuildCacheFolder(QString());
        publisher.PublishApplication(0, QString());
        packages.append(readBytes(dest));
        messages.append(texts);
    }
    QVERIFY(!packages[0].isEmpty());
    QVERIFY(packages[0] == packages[1]);
    QCOMPARE(messages[0], messages[1]);
    // The manifest tool's messages come before the export's, as the steps do, though the
    // export runs while the tool works.
    const QStringList &texts = messages[0];
    const qsizetype manifestDone = texts.indexOf(message(106));
    QVERIFY2(manifestDone >= 0 && texts.indexOf(message(107)) == manifestDone + 1, qPrintable(texts.join(u'\n')));
    QVERIFY2(texts.indexOf(message(108)) > manifestDone + 2, qPrintable(texts.join(u'\n')));
}

void TestPublish::showcaseCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("words");
    // The wizard's form (three parts, no digits) is advice outside it; Android's rules stop a build.
    QTest::newRow("prefix of two parts") << "prefix com.tavro" << false << 0 << 0 << "three parts";
    QTest::newRow("prefix with a digit") << "prefix com.tavro2.x" << false << 0 << 0 << "digits";
    QTest::newRow("prefix with blanks, as old projects have") << "prefix com. legacy " << false << 0 << 0
                                                                << "built as com.legacy.shop";
    QTest::newRow("prefix part starting with a digit") << "prefix com.2x.app" << true << 0 << 0 << "start with a letter";
    QTest::newRow("prefix part not a letter first") << "prefix com._x.app" << true << 0 << 0 << "start with a letter";
    QTest::newRow("prefix with a dash") << "prefix com.ta-vro.app" << true << 0 << 0 << "only letters";
    QTest::newRow("empty prefix") << "prefix " << true << 0 << 0 << "empty part";
    QTest::newRow("name starting with a digit") << "name 1shop" << true << 0 << 0 << "start with a letter";
    QTest::newRow("name with a dot") << "name my.shop" << true << 0 << 0 << "only letters";
    QTest::newRow("empty name") << "name " << true << 0 << 0 << "name is empty";
    QTest::newRow("version code 0") << "version 0" << true << 0 << 0 << "version code 0";
    QTest::newRow("version code too large") << "version 2100000001" << true << 0 << 0 << "from 1 to 2100000000";
    QTest::newRow("page width 0") << "width 0" << true << 0 << 0 << "page size 0 x 720";
    QTest::newRow("page width beyond a phone") << "width 20000" << true << 0 << 0 << "page size 20000 x 720";
    QTest::newRow("item far away") << "left 2000000" << true << 2 << 1 << "beyond 1000000 pixels";
    QTest::newRow("item size not a number") << "width-nan" << true << 2 << 1 << "beyond 1000000 pixels";
    QTest::newRow("number the project file held malformed") << "load-note" << false << 2 << 1 << "\"left\" is \"nan\"";
    QTest::newRow("missing background") << "background" << false << 3 << 0 << "missing.png is not found";
    QTest::newRow("background not a picture") << "background-key" << true << 3 << 0 << "is not a picture";
    QTest::newRow("image without a picture") << "no-picture" << false << 1 << 1 << "shows nothing here";
    QTest::newRow("icon not a picture") << "icon" << true << 0 << 0 << "is not a picture";
    QTest::newRow("music not audio") << "music" << true << 0 << 0 << "is not MP3, WAV, OGG or M4A";
    QTest::newRow("missing music") << "music-missing" << false << 0 << 0 << "plays none";
    QTest::newRow("link to a deleted page") << "link" << false << 2 << 2 << "no longer exists";
    QTest::newRow("item outside its page") << "left 5000" << false << 2 << 1 << "wholly outside";
    QTest::newRow("missing item picture") << "picture" << false << 1 << 1 << "gone.png is not found";
    QTest::newRow("item picture not a picture") << "picture-key" << true << 1 << 1 << "is not a picture";
    // The text's own font lacks them (Latin, Greek, Cyrillic and blanks pass).
    // Latin, Greek, Cyrillic, Chinese, Arabic, emoji: ours; Tibetan, Mongolian, Cherokee: not.
    QTest::newRow("characters no font has")
        << "text Caf\u00e9 \u03a9\u0416\t\u6f22\u0645 \U0001F34E \u0f40\u0f41 \u0f40" << false << 2 << 1
        << "\u0f40\u0f41 (U+0F40 U+0F41) are in no font";
    QTest::newRow("many characters no font has")
        << "text \u1820\u1821\u1822\u1823\u1824\u1825\u1826\u1827\u1828\u1829" << false << 2 << 1
        << "(U+1820 U+1821 U+1822 U+1823 U+1824 U+1825 U+1826 U+1827 and 2 more)";
    QTest::newRow("a caption no font has") << "caption \u13a0\u13a1\u13a2\u13a3" << false << 1 << 2
                                          << "\u13a0\u13a1\u13a2\u13a3 (U+13A0";
}

void TestPublish::showcaseCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, blocking);
    QFETCH(int, page);
    QFETCH(int, item);
    QFETCH(QString, words);

    // Three good pages: a picture background, a text and a link, an image.
    const QString picture = m_dir.filePath(QStringLiteral("good.png"));
    makePicture(picture, Qt::red);
    TPageList pages;
    for (int p = 0; p < 3; ++p)
        pages.push_back(std::make_unique<TImageInfo>(p + 10));
    pages[0]->SetbackgroundType(bt_Image);
    pages[0]->SetbackgroundFile(picture);
    auto text = createItemInfo(it_Text);
    text->Setleft(10);
    text->Settop(10);
    text->Setwidth(200);
    text->Setheight(50);
    TItemInfo *first = pages[1]->itemInfoList().Add(std::move(text));
    auto link = createItemInfo(it_Link);
    link->Setwidth(50);
    link->Setheight(50);
    itemCast<TLinkItemInfo>(link.get())->SetlinkType(lt_Page);
    itemCast<TLinkItemInfo>(link.get())->SetlinkedPage(12);
    TItemInfo *second = pages[1]->itemInfoList().Add(std::move(link));
    auto image = createItemInfo(it_Image);
    image->Setwidth(50);
    image->Setheight(50);
    itemCast<TImageItemInfo>(image.get())->Setimage(picture);
    TItemInfo *third = pages[0]->itemInfoList().Add(std::move(image));
    TUser user(m_dir.filePath(QStringLiteral("CheckConfig")));
    TShowcasePublish publisher(&pages, &user, {});
    TPublishInfo &info = publisher.publishInfo();
    applySigningKey(info, readTestKey());
    applyShowcaseSettings(info, user);
    info.SetpackageName(QStringLiteral("shop"));
    info.SetdestPath(m_dir.filePath(QStringLiteral("checked.apk")));
    QVERIFY2(checkShowcase(pages, user, info).isEmpty(), qPrintable(checkShowcase(pages, user, info).value(0).line()));

    const QString value = change.section(u' ', 1);
    const QString notPicture = m_dir.filePath(QStringLiteral("private.key"));
    QFile key(notPicture);
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("-----BEGIN PRIVATE KEY-----\nMIIE\n");
    key.close();
    if (change.startsWith(QLatin1String("prefix ")))
        info.SetpackagePrefix(value);
    else if (change.startsWith(QLatin1String("name ")))
        info.SetpackageName(value);
    else if (change.startsWith(QLatin1String("version ")))
        info.SetversionCode(value.toInt());
    else if (change.startsWith(QLatin1String("width ")))
        user.SetpageWidth(value.toInt());
    else if (change.startsWith(QLatin1String("left ")))
        first->Setleft(value.toDouble());
    else if (change == QLatin1String("width-nan"))
        first->Setwidth(std::numeric_limits<double>::quiet_NaN());
    else if (change == QLatin1String("load-note"))
        user.SetloadNotes({TLoadNote{2, 1, QStringLiteral("\"left\" is \"nan\" in the project file")}});
    else if (change == QLatin1String("background")) {
        pages[2]->SetbackgroundType(bt_Image);
        pages[2]->SetbackgroundFile(m_dir.filePath(QStringLiteral("missing.png")));
    } else if (change == QLatin1String("icon"))
        user.SetapplicationIcon(notPicture);
    else if (change == QLatin1String("music"))
        user.SetbackgroundMusic(picture);
    else if (change == QLatin1String("music-missing"))
        user.SetbackgroundMusic(m_dir.filePath(QStringLiteral("gone.mp3")));
    else if (change == QLatin1String("link"))
        itemCast<TLinkItemInfo>(second)->SetlinkedPage(99);
    else if (change.startsWith(QLatin1String("text ")))
        itemCast<TTextItemInfo>(first)->Settext(value);
    else if (change.startsWith(QLatin1String("caption "))) {
        auto button = createItemInfo(it_Button);
        button->Setwidth(80);
        button->Setheight(30);
        itemCast<TButtonItemInfo>(button.get())->Setcaption(value);
        itemCast<TButtonItemInfo>(button.get())->SetdefaultImage(QString());
        itemCast<TButtonItemInfo>(button.get())->SetclickedImage(QString());
        pages[0]->itemInfoList().Add(std::move(button));
    }
    else if (change == QLatin1String("picture"))
        itemCast<TImageItemInfo>(third)->Setimage(m_dir.filePath(QStringLiteral("gone.png")));
    else if (change == QLatin1String("picture-key"))
        itemCast<TImageItemInfo>(third)->Setimage(notPicture);
    else if (change == QLatin1String("no-picture"))
        itemCast<TImageItemInfo>(third)->Setimage(QString());
    else if (change == QLatin1String("background-key")) {
        pages[2]->SetbackgroundType(bt_Image);
        pages[2]->SetbackgroundFile(notPicture);
    }

    const QList<TShowcaseProblem> problems = checkShowcase(pages, user, info);
    QCOMPARE(problems.size(), 1);
    const TShowcaseProblem &problem = problems.first();
    QVERIFY2(problem.text.contains(words), qPrintable(problem.text));
    // The halves a form runs apart: the identity as typed, the content from the builder.
    const bool identity = change.startsWith(QLatin1String("prefix ")) || change.startsWith(QLatin1String("name "))
                          || change.startsWith(QLatin1String("version "));
    const QList<TShowcaseProblem> identityProblems = checkPackageIdentity(info);
    const QList<TShowcaseProblem> contentProblems = publisher.contentProblems();
    QCOMPARE(identityProblems.size(), identity ? 1 : 0);
    QCOMPARE(contentProblems.size(), identity ? 0 : 1);
    QCOMPARE((identity ? identityProblems : contentProblems).first().line(), problem.line());
    QCOMPARE(problem.blocking, blocking);
    QCOMPARE(problem.page, page);
    QCOMPARE(problem.item, item);
    if (!blocking)
        return;
    // A build stops at once, naming the place, before any folder or file is made.
    const QStringList before = workFolders();
    try {
        publisher.PublishApplication(0, QString());
        QFAIL("the build went on");
    } catch (const TError &error) {
        QVERIFY2(error.text().contains(problem.line()), qPrintable(error.text()));
    }
    QCOMPARE(workFolders(), before);
    QVERIFY(!QFileInfo::exists(info.destPath()));
}

void TestPublish::checkCommand()
{
    const QString folder = m_dir.filePath(QStringLiteral("check/"));
    QVERIFY(copyFolder(QStringLiteral(QM_APP_DIR "/demo"), folder));
    QProcess process;
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("check"), folder + QStringLiteral("demo.xml")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());

    // One error and one warning, each on its own line with its page and item.
    QByteArray bytes = readBytes(folder + QStringLiteral("demo.xml"));
    bytes.replace("<VersionCode><![CDATA[1]]></VersionCode>", "<VersionCode><![CDATA[99999999999]]></VersionCode>");
    QFile file(folder + QStringLiteral("bad.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(QFile::remove(folder + QStringLiteral("strip.jpg")));
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("check"), folder + QStringLiteral("bad.xml")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.first().startsWith(QStringLiteral("error: The version code 2147483647")), qPrintable(lines.first()));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("warning: page ")) && lines.at(1).contains(QStringLiteral("strip.jpg")),
             qPrintable(lines.at(1)));
    // The item is named as the editor shows it (kind and position), not by a number it never shows.
    QVERIFY2(lines.at(1).contains(QStringLiteral("Image list")) && !lines.at(1).contains(QStringLiteral(", item ")),
             qPrintable(lines.at(1)));
}

void TestPublish::missingJavaRuntime()
{
    // Java removed after the program was built: the build names the package to install.
    QTemporaryDir variant;
    setApplicationFolder(makeAppVariant(variant, {{QStringLiteral("jre/bin/java"), QByteArray()}}));
    findJre();
    const TPageList pages = sharingShowcase();
    TShowcasePublish publisher(&pages, m_user.get(), {});
    applySigningKey(publisher.publishInfo(), readTestKey());
    applyShowcaseSettings(publisher.publishInfo(), *m_user);
    publisher.publishInfo().SetdestPath(m_dir.filePath(QStringLiteral("no-java.apk")));
    publisher.setBuildCacheFolder(QString()); // the manifest tool must run
    const QStringList before = workFolders();
    const QString error = publishError(publisher);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    findJre();
    QVERIFY2(error.startsWith(QLatin1String(kJavaRuntimeMissing)) && error.contains(QLatin1String("openjdk-17-jre-headless")),
             qPrintable(error));
    QVERIFY(!error.contains(QLatin1String("execve")));
    QCOMPARE(workFolders(), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no-java.apk"))));
}

void TestPublish::clearErrors_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("words");
    QTest::newRow("wrong key password") << "key password" << "The key password is wrong for the key \"tavro\"";
    QTest::newRow("wrong store password") << "store password" << "The key store password is wrong";
    QTest::newRow("read-only folder") << "read-only" << "cannot be written";
    QTest::newRow("full folder") << "full" << "cannot be written to the folder";
}

void TestPublish::clearErrors()
{
    QFETCH(QString, fault);
    QFETCH(QString, words);
    const QString folder = m_dir.filePath(QStringLiteral("dest-") + fault.section(u' ', 0, 0));
    std::unique_ptr<SmallDisk> disk;
    if (fault == QLatin1String("read-only") || fault == QLatin1String("full")) {
        disk = std::make_unique<SmallDisk>(folder, fault == QLatin1String("full") ? QStringLiteral("size=64k")
                                                                                   : QStringLiteral("size=64k,ro"));
        if (!disk->mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here: ") + disk->error()));
    }
    QDir().mkpath(folder);
    const QString dest = folder + QStringLiteral("/shop.apk");
    if (fault == QLatin1String("full")) {
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old package");
        old.close();
        disk->fill(4096);
    }

    const TPageList pages = sharingShowcase();
    TShowcasePublish publisher(&pages, m_user.get(), {});
    TPublishInfo &info = publisher.publishInfo();
    applySigningKey(info, readTestKey());
    applyShowcaseSettings(info, *m_user);
    info.SetpackageName(QStringLiteral("shop"));
    info.SetdestPath(dest);
    if (fault == QLatin1String("key password"))
        info.SetkeyPassword(QStringLiteral("not-the-key-password"));
    if (fault == QLatin1String("store password"))
        info.SetstorePassword(QStringLiteral("not-the-store-password"));
    const QString error = publishError(publisher);
    QVERIFY2(error.contains(words), qPrintable(error));
    // Named once, and no cipher or aligner words a user cannot act on.
    QVERIFY2(error.count(folder) <= 1, qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("padded")) && !error.contains(QStringLiteral("zipalign")), qPrintable(error));
    if (fault == QLatin1String("full"))
        QCOMPARE(readBytes(dest), QByteArray("old package"));
}

void TestPublish::stableTestKey()
{
    auto fingerprint = [](const QString &store, const QString &password) {
        const QString listing = run(QStringLiteral(QM_APP_DIR "/jre/bin/keytool"),
                                    {QStringLiteral("-list"), QStringLiteral("-keystore"), store,
                                     QStringLiteral("-storepass"), password});
        const qsizetype at = listing.indexOf(QStringLiteral("(SHA-256): "));
        return at < 0 ? QString() : listing.mid(at + 11, 95);
    };
    const TTestKey first = readTestKey();
    QVERIFY(first.storeFile.startsWith(userDataFolder()));
    const QString before = fingerprint(first.storeFile, first.storePassword);
    QVERIFY(!before.isEmpty());

    // The program built again in a new folder ships a new store of its own.
    TKeyTool keys;
    keys.SetKeyPath(m_dir.filePath(QStringLiteral("rebuilt/tavro.key")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("rebuilt")));
    keys.SetKeyPassword(first.storePassword);
    keys.CreateKey();
    QVERIFY(fingerprint(keys.KeyPath(), first.storePassword) != before);
    QTemporaryDir variant;
    setApplicationFolder(makeAppVariant(variant, {{QStringLiteral("Resources/tavro.key"), readBytes(keys.KeyPath())}}));
    const TTestKey second = readTestKey();
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QCOMPARE(second.storeFile, first.storeFile);
    QCOMPARE(fingerprint(second.storeFile, second.storePassword), before);
}

void TestPublish::testBuild()
{
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    m_user->SetpackageName(QStringLiteral("TESTRUN"));
    QStringList finished;
    auto onFinish = [&](const QString &package, const QString &device) { finished << package << device; };

    // A stale package file is replaced by the new one.
    const QString package = TDefaultPublish::packageFile();
    QDir().mkpath(QFileInfo(package).absolutePath());
    QFile stale(package);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    TDefaultPublish build(std::make_unique<TShowcasePublish>(&pages, m_user.get(), TPublishMessage()), onFinish);
    QCOMPARE(build.publishApplication(QStringLiteral("emulator-5554"), *m_user), package);
    QCOMPARE(finished, (QStringList{package, "emulator-5554"}));
    QVERIFY(QFileInfo(package).size() > 1000);
    const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), package});
    QVERIFY(badging.contains(QStringLiteral("package: name='com.tavro.showcase.TESTRUN'")));

    // A failed build raises and never calls the finish handler.
    finished.clear();
    pages[0]->SetbackgroundType(bt_Image);
    const QString notes = m_dir.filePath(QStringLiteral("notes.png"));
    QFile text(notes);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    pages[0]->SetbackgroundFile(notes);
    TDefaultPublish failing(std::make_unique<TShowcasePublish>(&pages, m_user.get(), TPublishMessage()), onFinish);
    QVERIFY_THROWS_EXCEPTION(TError, failing.publishApplication(QStringLiteral("emulator-5554"), *m_user));
    QVERIFY(finished.isEmpty());
    QVERIFY(!QFileInfo::exists(package));
    for (const QString &name : workFolders())
        deleteFolder(buildTempFolder() + name);
}

void TestPublish::projectFromAnotherMachineBuilds()
{
    // A project made elsewhere: a package prefix with blanks, its own large icon, and a
    // picture that stayed on its maker's disk.
    const QString folder = m_dir.filePath(QStringLiteral("elsewhere/"));
    QVERIFY(copyFolder(QStringLiteral(QM_APP_DIR "/demo"), folder));
    QByteArray xml = readBytes(folder + QStringLiteral("demo.xml"));
    const QByteArray makersPicture = "C:\\Users\\elodie.martin\\Pictures\\Shop\\gone.jpg";
    for (const auto &[before, after] : {std::pair<QByteArray, QByteArray>{"<![CDATA[com.tavro.showcase]]>", "<![CDATA[com. legacy ]]>"},
                                        {"C:\\Users\\demo\\Documents\\tavro\\Quillmere\\Projects\\Harbor Ceramics\\pictures\\collection.jpg",
                                         makersPicture}}) {
        QVERIFY(xml.contains(before));
        xml.replace(before, after);
    }
    QFile project(folder + QStringLiteral("demo.xml"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write(xml);
    project.close();
    QImage icon(400, 300, QImage::Format_RGB32);
    icon.fill(Qt::magenta);
    QVERIFY(icon.save(folder + QStringLiteral("icon.png")));

    const QString out = m_dir.filePath(QStringLiteral("elsewhere.apk"));
    QProcess process;
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"),
                  {QStringLiteral("build"), folder + QStringLiteral("demo.xml"), QStringLiteral("-o"), out});
    QVERIFY(process.waitForFinished(180000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("warning: ")) && errors.contains(QStringLiteral("com.legacy.harborceramics")),
             qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("gone.jpg is not found")), qPrintable(errors));

    const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), out});
    QVERIFY2(badging.contains(QStringLiteral("package: name='com.legacy.harborceramics'")), qPrintable(badging));
    int code = -1;
    run(QStringLiteral("apksigner"), {QStringLiteral("verify"), out}, &code);
    QCOMPARE(code, 0);

    // The launcher has the user's icon at every density, and no path of either machine is inside.
    for (const auto &[density, side] : {std::pair{160, 48}, {240, 72}, {320, 96}, {480, 144}, {640, 192}}) {
        const QRegularExpression entry(QStringLiteral("application-icon-%1:'([^']+)'").arg(density));
        const QString name = entry.match(badging).captured(1);
        QVERIFY2(!name.isEmpty(), qPrintable(badging));
        const QImage packed = QImage::fromData(zipEntryBytes(out, name));
        QCOMPARE(packed.size(), QSize(side, side * 3 / 4));
        const QColor middle = packed.pixelColor(side / 2, side / 4);
        QVERIFY2(middle.red() > 250 && middle.green() < 5 && middle.blue() > 250, qPrintable(middle.name()));
    }
    const QByteArray showcase = zipEntryBytes(out, QStringLiteral("assets/showcase.xml"));
    QVERIFY(!showcase.isEmpty());
    for (const QByteArray &local : {QByteArray("elodie"), QByteArray("gone.jpg"), folder.toUtf8(), QByteArray("Users")})
        QVERIFY2(!showcase.contains(local), local.constData());
}

void TestPublish::headlessDemoBuild()
{
    const QString out = m_dir.filePath(QStringLiteral("demo.apk"));
    QProcess process;
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"),
                  {QStringLiteral("build"), QStringLiteral(QM_APP_DIR "/demo/demo.xml"), QStringLiteral("-o"), out});
    QVERIFY(process.waitForFinished(180000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(errors));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(), out);
    QVERIFY(errors.contains(message(106)));

    const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), out});
    QVERIFY2(badging.contains(QStringLiteral("launchable-activity: name='com.tavro.showcase.main.ShowCaseActivity'")),
             qPrintable(badging));
    int code = -1;
    run(QStringLiteral("apksigner"), {QStringLiteral("verify"), out}, &code);
    QCOMPARE(code, 0);

    // Every picture the demo uses is inside exactly once.
    QStringList names;
    for (const ZipEntry &entry : zipEntries(out))
        names.append(entry.name);
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(names.contains(QStringLiteral("assets/showcase.xml")));

    // A release key without its passwords and without a terminal stops before anything runs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUILLMERE_STORE_PASSWORD"));
    environment.remove(QStringLiteral("QUILLMERE_KEY_PASSWORD"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"),
                  {QStringLiteral("build"), QStringLiteral(QM_APP_DIR "/demo/demo.xml"), QStringLiteral("-o"),
                   m_dir.filePath(QStringLiteral("nokey.apk")), QStringLiteral("--keystore"), readTestKey().storeFile,
                   QStringLiteral("--alias"), readTestKey().alias});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("QUILLMERE_STORE_PASSWORD"));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("nokey.apk"))));
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());

    // A missing project fails with a reason and a non-zero status.
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("build"), m_dir.filePath(QStringLiteral("none.xml"))});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(process.exitCode() != 0);
    QVERIFY(!process.readAllStandardError().isEmpty());
}

void TestPublish::headlessWrongKey_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("storePassword");
    QTest::addColumn<QString>("keyPassword");
    QTest::addColumn<QString>("words");
    const TTestKey key = readTestKey();
    QTest::newRow("wrong store password") << key.alias << "Wrong-Store-Pw" << key.keyPassword
                                          << "The key store password is wrong";
    QTest::newRow("wrong key password") << key.alias << key.storePassword << "Wrong-Key-Pw"
                                        << "The key password is wrong for the key \"" + key.alias + "\"";
    QTest::newRow("no such key") << "nokey" << key.storePassword << key.keyPassword << "has no key \"nokey\"";
}

void TestPublish::headlessWrongKey()
{
    QFETCH(QString, alias);
    QFETCH(QString, storePassword);
    QFETCH(QString, keyPassword);
    QFETCH(QString, words);

    const QString store = m_dir.filePath(QStringLiteral("wrong-key/release.key"));
    QDir().mkpath(QFileInfo(store).absolutePath());
    if (!QFileInfo::exists(store))
        QVERIFY(QFile::copy(readTestKey().storeFile, store));
    const QString out = m_dir.filePath(QStringLiteral("wrong-key/out.apk"));
    const QStringList before = workFolders();

    // A work folder kept on failure would show that the build got that far.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMERE_STORE_PASSWORD"), storePassword);
    environment.insert(QStringLiteral("QUILLMERE_KEY_PASSWORD"), keyPassword);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"),
                  {QStringLiteral("build"), QStringLiteral(QM_APP_DIR "/demo/demo.xml"), QStringLiteral("-o"), out,
                   QStringLiteral("--keystore"), store, QStringLiteral("--alias"), alias,
                   QStringLiteral("--keep-work-folder")});
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(errors.contains(words), qPrintable(errors));
    for (const QString &password : {storePassword, keyPassword})
        QVERIFY2(!errors.contains(password), qPrintable(errors));
    // Stopped before the export: no content copied, no work folder, no package.
    QVERIFY2(!errors.contains(message(107)), qPrintable(errors));
    QCOMPARE(workFolders(), before);
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

// As a build that is killed while it works: makes its work folders with the build's own
// code, prints the companion folder and waits to be killed.
int holdWorkFolders()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    loadDefaultMessageTable();
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    TUser user{QString()};
    TShowcasePublish publisher(&pages, &user, {});
    publisher.InitAppSource(0);
    publisher.prepareWorkFolder();
    std::printf("%s\n", QFile::encodeName(publisher.buildFolder()).constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--hold-work-folders") == 0)
        return holdWorkFolders();
    TestPublish test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_publish.moc"

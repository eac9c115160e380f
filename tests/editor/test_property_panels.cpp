/*
 * Drives the editor's property panel through its real widgets and checks what each user action
 * leaves behind. Fixture writes a four-page project, opens it in the main window and installs
 * Answers in place of the colour, file and message dialogs. Each test selects items on the canvas,
 * clicks or types into named controls, then checks the item objects, the undo stack and the
 * modified flag. roundTrip also saves, reloads, exports the showcase XML and compares every field,
 * then undoes all steps and expects the saved project to match the one first opened. An answer
 * must be queued before the click that asks for it, because each hook takes the oldest queued
 * entry.
 */
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "editor/canvas_object.h"
#include "edit/item_properties.h"
#include "editor/main_window.h"
#include "render/thumbnail_cache.h"
#include "editor/property_controller.h"
#include "editor/page_canvas.h"
#include "editor/property_panel.h"
#include "publish/showcase_publish.h"
#include "render/graphic_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

namespace {

// Positions of the items on the edited page of the fixture.
enum Position { pLine, pRect, pEllipse, pText, pText2, pImage1, pImage2, pImageList, pLink, pButton, pToolbar };

// Packs a colour into the int form the items store, with red in the low byte and alpha dropped.
// For example, QColor(10, 20, 30) gives 10 | 20<<8 | 30<<16 = 1971210.
qint32 windowsColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Answers the colour, file and message questions and records them.
struct Answers
{
    // Queued colour answers, consumed oldest first; when the queue is empty the hook returns an
    // invalid QColor, which the tests use as a cancelled dialog.
    QList<QColor> colors;
    // Queued file answers, one list per dialog; an empty queue answers with an empty list, which
    // acts as Cancel.
    QList<QStringList> files;
    // Every file dialog request is recorded here, cancelled ones too, so tests can check its kind,
    // folder and filter.
    QList<TFileDialogRequest> requests;
    // Text of every message box shown; the hook always answers Ok.
    QStringList boxTexts;
    // Counts colour dialogs actually asked, whether or not an answer was queued.
    int colorQuestions = 0;

    // The lambdas capture this, so the hooks are valid only while this object lives. Fixture
    // declares it before the window, and members are destroyed in reverse order, so the window is
    // gone before the hooks dangle.
    Answers()
    {
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            boxTexts.append(text);
            return QMessageBox::Ok;
        };
        uiHooks().fileDialog = [this](QWidget *, const TFileDialogRequest &request) {
            requests.append(request);
            return files.isEmpty() ? QStringList() : files.takeFirst();
        };
        uiHooks().colorDialog = [this](QWidget *, const QColor &) {
            ++colorQuestions;
            return colors.isEmpty() ? QColor() : colors.takeFirst();
        };
    }
    // Resets every hook to a default-constructed TUiHooks, so nothing keeps calling into a
    // destroyed Answers.
    ~Answers() { uiHooks() = TUiHooks(); }
};

// Writes a small solid-colour picture. QVERIFY returns from this void function on failure, so the
// test reports the failure and the fixture carries on.
void writePicture(const QString &path, const QColor &color)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path));
}

// A showcase of four pages, "Alpha", "Beta", "Alpha" and "Edit"; the last holds one item of
// every kind (two texts, two images) and page 0 one link.
struct Fixture
{
    // Everything the fixture writes lives under this directory. It is declared first, so it is
    // destroyed last, after the window that may still refer to its files.
    QTemporaryDir home;
    Answers answers;
    // The user settings file sits inside the temporary home. It is declared before the window, so
    // it is constructed before the window receives a pointer to it.
    TUser user{home.filePath("UserConfig")};
    TfrmMain window{&user};
    QString project = home.filePath("show/show.xml");
    QByteArray original;

    // Order matters: pictures and settings must exist before the project is saved, and the project
    // must be saved before the window loads it.
    Fixture()
    {
        QDir(home.path()).mkpath("show");
        QDir(home.path()).mkpath("pictures");
        // Picture n gets colors[n - 1], so p1 is red and p6 magenta, and each picture file differs
        // from the others.
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int i = 1; i <= 6; ++i)
            writePicture(picture(i), colors[i - 1]);
        // Page size and name go into user before saveProject, which takes user and writes its
        // settings along with the pages.
        user.SetpageWidth(800);
        user.SetpageHeight(480);
        user.SetApplicationName("Panels");
        TPageList pages;
        // Two pages share the name "Alpha" so the link tests can check how duplicate page names
        // are offered.
        const char *const names[] = {"Alpha", "Beta", "Alpha", "Edit"};
        for (int i = 0; i < 4; ++i) {
            pages.push_back(std::make_unique<TImageInfo>(i));
            pages.back()->SetpageName(QString::fromLatin1(names[i]));
        }
        // Lays items on a grid four columns wide, 180 apart, with rows 150 apart. Each item is 150
        // by 120, so neighbours never overlap and a click at an item's centre hits only that item.
        // For example, n = 5 gives left 10 + 1*180 = 190 and top 10 + 1*150 = 160.
        auto place = [](TItemInfo &item, int n) {
            item.Setleft(10 + (n % 4) * 180);
            item.Settop(10 + (n / 4) * 150);
            item.Setwidth(150);
            item.Setheight(120);
        };
        TItemInfoList &items = pages.back()->itemInfoList();
        // This order must match the Position enum, since the tests address items by their position
        // in this list.
        for (int kind : {it_Line, it_Rect, it_Ellipse, it_Text, it_Text, it_Image, it_Image, it_ImageList, it_Link,
                         it_Button, it_Toolbar}) {
            std::unique_ptr<TItemInfo> item = createItemInfo(kind);
            // Count() before the add equals the new item's position, so it also sets the item's
            // grid cell.
            place(*item, items.Count());
            items.Add(std::move(item));
        }
        static_cast<TTextItemInfo *>(items.item(pText))->Settext("first");
        static_cast<TTextItemInfo *>(items.item(pText2))->Settext("second");
        auto *image1 = static_cast<TImageItemInfo *>(items.item(pImage1));
        // The names "image1" and "image2" are what imageNames and the association combo rely on.
        image1->Setname("image1");
        image1->Setimage(picture(1));
        auto *image2 = static_cast<TImageItemInfo *>(items.item(pImage2));
        image2->Setname("image2");
        image2->Setimage(picture(4));
        // The list starts as {p1, p2}. roundTrip and removeEveryAssociatedFile count their results
        // from this.
        auto *list = static_cast<TImageListItemInfo *>(items.item(pImageList));
        list->add(picture(1));
        list->add(picture(2));
        list->Setbackground(picture(2));
        auto *link = static_cast<TLinkItemInfo *>(items.item(pLink));
        link->SetlinkType(lt_Web);
        link->Seturl("http://old.example");
        auto *button = static_cast<TButtonItemInfo *>(items.item(pButton));
        button->SetdefaultImage(picture(1));
        button->SetclickedImage(picture(2));
        button->SetlinkType(lt_Web);
        static_cast<TToolbarItemInfo *>(items.item(pToolbar))->SetbackgroundImage(picture(3));
        // Page 0 gets a single link to page 1 ("Beta") at grid cell 0. linkTargets later selects
        // it as item position 0 of that page.
        std::unique_ptr<TItemInfo> firstLink = createItemInfo(it_Link);
        place(*firstLink, 0);
        static_cast<TLinkItemInfo *>(firstLink.get())->SetlinkType(lt_Page);
        static_cast<TLinkItemInfo *>(firstLink.get())->SetlinkedPage(1);
        pages.front()->itemInfoList().Add(std::move(firstLink));
        QString reason;
        // A constructor cannot report a test failure, so a fixture that cannot be built ends the
        // run with qFatal.
        if (!saveProject(project, pages, user, &reason))
            qFatal("fixture not saved: %s", qPrintable(reason));
        original = bytes(project);

        // The window must be shown and active before keyboard and focus events sent by QTest reach
        // its widgets.
        window.resize(1300, 900);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not shown");
        // Loads the file just written, so the window starts from the saved state with nothing
        // modified.
        if (!window.loadProjectIntoWindow(project))
            qFatal("fixture not loaded");
    }

    QString picture(int n) const { return home.filePath(QStringLiteral("pictures/p%1.png").arg(n)); }
    // Returns an empty array when the file cannot be opened.
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Looks the widget up by object name anywhere under the window. findChild also returns null
    // when the type does not match, so a wrong T aborts just as a missing name does.
    template<class T = QWidget>
    T *get(const QString &name) const
    {
        T *widget = window.findChild<T *>(name);
        if (!widget)
            qFatal("no %s", qPrintable(name));
        return widget;
    }
    // The tests rely on the loaded window showing the last page, "Edit", because all Position
    // values refer to that page.
    TImageInfo *page() const { return window.selectedPage(); }
    TItemInfo *item(int position) const { return page()->itemInfoList().item(position); }
    // Turns positions on the current page into object ids and sets the canvas selection directly;
    // an empty list clears the selection.
    void select(const QList<int> &positions)
    {
        QList<int> handles;
        for (int position : positions)
            handles.append(item(position)->objectId());
        window.canvas()->setSelection(handles);
    }
    // Index of the panel's visible page. roundTrip expects the item's type plus one.
    int currentPage() const { return window.propertyPanel()->currentPage(); }
    QUndoStack *undo() const { return window.undoStack(); }

    // Selects all of a field's text and types over it.
    void typeInto(QWidget *field, const QString &text)
    {
        // An editable combo receives typed text through its line edit.
        if (auto *combo = qobject_cast<QComboBox *>(field))
            field = combo->lineEdit();
        // Clicks the focus proxy when there is one, because that widget is the one that takes
        // mouse input. Ctrl+A then selects everything, so the typed text replaces the old value.
        QTest::mouseClick(field->focusProxy() ? field->focusProxy() : field, Qt::LeftButton);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    void typeIntoMemo(QPlainTextEdit *memo, const QString &text)
    {
        // A plain text edit takes mouse input on its viewport, not on the widget itself.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(memo, text);
    }
    // Opens the drop-down list and clicks the entry, as a user picks one.
    void choose(QComboBox *combo, int index)
    {
        // Picking through the popup fires the same signals as a user's pick, which setCurrentIndex
        // would not. Waiting for the list to show and then hide keeps the next step from racing
        // the popup.
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        const QRect entry = list->visualRect(combo->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        QTRY_VERIFY(!list->isVisible());
    }
    // Returns the item texts in order, including any empty first entry.
    QStringList entries(QComboBox *combo) const
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }
};

// One user action on the panel and the value it leaves in the item.
enum Action { TypeInto, ClickColor, Click, Choose, PickFile, AddFiles, RemoveFirstRow };

// One panel action, then the item property read after reload, the value expected there, the
// exported XML field, and the text of the undo command the action must push.
struct Step
{
    QString control;
    Action action;
    // Text for TypeInto, a QColor for ClickColor, an entry index for Choose, "pic:N" for PickFile
    // and a list of those for AddFiles.
    QVariant input;
    QByteArray property; // empty: not checked (changed again by a later step)
    // Written in the same "pic:N" or QColor form as the input, and converted by resolve before
    // comparing.
    QVariant expected;
    QString xmlName;     // attribute of the exported Item; "#text" its text; "Images" its image list
    // Expected undoText() of the top command once the step is done.
    QString undoText;
};
using Steps = QList<Step>;

// Pictures are given by number and turned into paths of the fixture.
QVariant resolve(const QVariant &value, const Fixture &fixture)
{
    // "pic:5" becomes picture(5): mid(4) leaves "5".
    if (value.typeId() == QMetaType::QString && value.toString().startsWith("pic:"))
        return fixture.picture(value.toString().mid(4).toInt());
    // Lists are resolved entry by entry, so {"pic:3", "pic:5"} becomes two full paths.
    if (value.typeId() == QMetaType::QStringList) {
        QStringList files;
        for (const QString &entry : value.toStringList())
            files.append(resolve(entry, fixture).toString());
        return files;
    }
    // Colours become the packed int that item properties hold.
    if (value.typeId() == QMetaType::QColor)
        return windowsColor(value.value<QColor>());
    return value;
}

// Renders an expected value the way the showcase export writes it. Booleans become "True" or
// "False", lists are joined with '|' as exportedValue joins them, and fields whose names end in
// "Color" go through androidColor.
QString xmlText(const QVariant &value, const QString &name)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "True" : "False";
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join('|');
    if (name.endsWith("Color"))
        return QString::number(androidColor(value.toInt()));
    return value.toString();
}

QString exportedValue(const QDomElement &item, const QString &name)
{
    // Returns the element's whole text content, used for a text item's text, a picture path or an
    // address.
    if (name == "#text")
        return item.text();
    // Joins the texts of the Image children under Images with '|', so the result compares directly
    // with xmlText of a list.
    if (name == "Images") {
        QStringList files;
        for (QDomElement image = item.firstChildElement("Images").firstChildElement("Image"); !image.isNull();
             image = image.nextSiblingElement("Image"))
            files.append(image.text());
        return files.join('|');
    }
    return item.attribute(name);
}

// Enum-typed property values are turned into ints because the expected values are written as
// int(lt_Page) and similar.
QVariant comparable(const QVariant &value)
{
    // Link types and directions compare as their numbers.
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return value.toInt();
    return value;
}

} // namespace

// Registers Steps with the meta-type system so the data table can hold it as a column and QFETCH
// can read it back.
Q_DECLARE_METATYPE(Steps)

class TestPropertyPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void pageForSelection_data();
    void pageForSelection();
    void twoTextsOneColour();
    void typingDelay();
    void linkTargets();
    void emptyLinkEntry();
    void imageNames();
    void shadowColourWhileOff();
    void linkEditAloneModifies();
    void fontSizeNotWhole_data();
    void fontSizeNotWhole();
    void removeEveryAssociatedFile();
    void pickers_data();
    void pickers();
    void walkStopsAtForeignItem();
    void doubleClickOpensPicker_data();
    void doubleClickOpensPicker();
};

// Runs once before every other test. The message table is loaded from the compiled-in application
// folder so that message() returns real texts.
void TestPropertyPanels::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

// Each row gives an item position and the steps to perform on it in order. A later step may change
// a value an earlier one set.
void TestPropertyPanels::roundTrip_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<Steps>("steps");

    // Distinct colours let each colour field be told apart after export.
    const QColor c1(10, 20, 30), c2(200, 100, 50), c3(1, 2, 3);
    QTest::newRow("line") << int(pLine)
                          << Steps{{"edtLineWidth", TypeInto, "7", "lineWidth", 7, "lineWidth", "Line width"},
                                   {"shpLineColor", ClickColor, c1, "lineColor", c1, "lineColor", "Line colour"}};
    // Rect and Ellipse have the same panel controls with a kind prefix. They write the lineWidth
    // and lineColor properties, which export as borderWidth and borderColor.
    for (const char *kind : {"Rect", "Ellipse"}) {
        const QString k = QString::fromLatin1(kind);
        QTest::newRow(kind) << int(k == "Rect" ? pRect : pEllipse)
                            << Steps{{"edt" + k + "BorderWidth", TypeInto, "5", "lineWidth", 5, "borderWidth",
                                      "Border width"},
                                     {"shp" + k + "BorderColor", ClickColor, c1, "lineColor", c1, "borderColor",
                                      "Border colour"},
                                     {"shp" + k + "BackgroundColor", ClickColor, c2, "backgroundColor", c2,
                                      "backgroundColor", "Fill colour"}};
    }
    // Here the combo index equals the stored value: choosing entry 2 stores fontType 2, and
    // likewise for alignment.
    QTest::newRow("text") << int(pText)
                          << Steps{{"mmoText", TypeInto, "Hello panel", "text", "Hello panel", "#text", "Text"},
                                   {"cbbFontName", Choose, 2, "fontType", 2, "fontName", "Font"},
                                   {"cbbFontSize", TypeInto, "36", "fontSize", 36, "fontSize", "Font size"},
                                   {"cbbTextAlignment", Choose, 2, "alignment", 2, "alignment", "Alignment"},
                                   {"shpFontColor", ClickColor, c1, "fontColor", c1, "fontColor", "Font colour"},
                                   {"chkBold", Click, {}, "Bold", true, "bold", "Bold"},
                                   {"chkItalic", Click, {}, "Italic", true, "italic", "Italic"},
                                   {"chkUnderline", Click, {}, "Underline", true, "underline", "Underline"},
                                   {"chkTextShadow", Click, {}, "Shadow", true, "shadow", "Shadow"},
                                   {"shpShadowColor", ClickColor, c2, "ShadowColor", c2, "shadowColor",
                                    "Shadow colour"}};
    // The page combo starts with an empty entry, so entry 2 is "Beta", which is page 1. The image
    // name has no XML field, so it is checked only after reload.
    QTest::newRow("image") << int(pImage1)
                           << Steps{{"edtImageName", TypeInto, "cover", "name", "cover", QString(), "Image name"},
                                    {"cbbLinkToPages", Choose, 2, "linkedPage", 1, "linkedPage", "Linked page"},
                                    {"btnSelImageFile", PickFile, "pic:5", "image", "pic:5", "#text", "Picture"},
                                    {"edtImageTransparency", TypeInto, "40", "transparency", 40, "transparency",
                                     "Transparency"},
                                    {"chkCanZoom", Click, {}, "canZoomin", true, "canZoomin", "Zoom in"}};
    // The Add step has no property because Remove changes the list again. The list goes {p1, p2}
    // plus {p3, p5} to {p1, p2, p3, p5}, and removing the first row leaves {p2, p3, p5}.
    QTest::newRow("image list")
        << int(pImageList)
        << Steps{{"cbbAssociate", Choose, 1, "associate", int(pImage2), "associate", "Associated image"},
                 {"btnSelImageListBk", PickFile, "pic:6", "background", "pic:6", "background", "Background"},
                 {"edtPaddingLeft", TypeInto, "3", "paddingLeft", 3, "paddingLeft", "Padding left"},
                 {"edtPaddingTop", TypeInto, "4", "paddingTop", 4, "paddingTop", "Padding top"},
                 {"edtPaddingRight", TypeInto, "5", "paddingRight", 5, "paddingRight", "Padding right"},
                 {"edtPaddingBottom", TypeInto, "6", "paddingBottom", 6, "paddingBottom", "Padding bottom"},
                 {"btnAddToImageList", AddFiles, QStringList{"pic:3", "pic:5"}, QByteArray(), {}, QString(),
                  "Add pictures"},
                 {"btnRemoveFromImageList", RemoveFirstRow, {}, "imageList", QStringList{"pic:2", "pic:3", "pic:5"},
                  "Images", "Remove pictures"}};
    // The address is typed while the link is still of web type, then the type switches to page and
    // entry 2 picks page 1.
    QTest::newRow("link") << int(pLink)
                          << Steps{{"mmoLinkTo", TypeInto, "http://new.example", "url", "http://new.example", "#text",
                                    "Address"},
                                   {"rbLinkToPage", Click, {}, "linkType", int(lt_Page), "linkType", "Link type"},
                                   {"cbbLinkToPages2", Choose, 2, "linkedPage", 1, "linkedPage", "Linked page"}};
    QTest::newRow("button")
        << int(pButton)
        << Steps{{"edtBtnCaption", TypeInto, "Go on", "caption", "Go on", "caption", "Caption"},
                 {"cbbBtnFontName", Choose, 1, "fontType", 1, "fontName", "Font"},
                 {"cbbBtnAlignment", Choose, 0, "alignment", 0, "alignment", "Alignment"},
                 {"shpBtnFontColor", ClickColor, c3, "fontColor", c3, "fontColor", "Font colour"},
                 {"cbbBtnFontSize", TypeInto, "16", "fontSize", 16, "fontSize", "Font size"},
                 {"btnSelDefaultButtonImage", PickFile, "pic:5", "defaultImage", "pic:5", "defaultImage", "Picture"},
                 {"btnSelClickedButtonImage", PickFile, "pic:6", "clickedImage", "pic:6", "clickedImage",
                  "Pressed picture"},
                 {"mmoBtnLinkToWeb", TypeInto, "http://b.example", "url", "http://b.example", "#text", "Address"},
                 {"rbBtnLinkToPage", Click, {}, "linkType", int(lt_Page), "linkType", "Link type"},
                 {"cbbLinkToPages3", Choose, 2, "linkedPage", 1, "linkedPage", "Linked page"}};
    // The toolbar's backgroundImage property exports as "background".
    QTest::newRow("toolbar") << int(pToolbar)
                             << Steps{{"btnSelToolbarBkImage", PickFile, "pic:6", "backgroundImage", "pic:6",
                                       "background", "Background"},
                                      {"rbToolbarVertical", Click, {}, "direction", int(td_Vertical), "direction",
                                       "Direction"}};
}

// Works in four phases: edit through the panel, save and reload, compare the stored and exported
// values, then undo everything and compare with the project as first opened.
void TestPropertyPanels::roundTrip()
{
    QFETCH(int, position);
    QFETCH(Steps, steps);
    Fixture f;
    f.select({position});
    const int kind = f.item(position)->itemType();
    // The panel shows the page for the item's kind, at index kind + 1.
    QCOMPARE(f.currentPage(), kind + 1);
    QVERIFY(!f.window.isModified());
    // The project as the window holds it once opened (loading fills in the default icon).
    const QString baseline = f.home.filePath("show/opened.xml");
    // This save only writes a file. Modified must stay false for the checks that follow.
    QVERIFY(f.window.saveProjectTo(baseline));
    const QByteArray opened = Fixture::bytes(baseline);

    for (const Step &step : steps) {
        // Each step must push at least one command, so the count before the step is kept for
        // comparison.
        const int before = f.undo()->count();
        QWidget *control = f.get(step.control);
        // Remove waits for a selected row.
        QVERIFY2(control->isVisible() && control->isEnabled() == (step.action != RemoveFirstRow),
                 qPrintable(step.control));
        switch (step.action) {
        // Memos are typed into through typeIntoMemo, all other fields through typeInto.
        case TypeInto:
            if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
                f.typeIntoMemo(memo, step.input.toString());
            else
                f.typeInto(control, step.input.toString());
            break;
        case ClickColor:
            // Queued before the click, because the click asks the colour hook right away.
            f.answers.colors.append(step.input.value<QColor>());
            QTest::mouseClick(control, Qt::LeftButton);
            break;
        case Click:
            // Clicks near the left edge, where the check box or radio indicator sits, rather than
            // on the far side of the label.
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
            break;
        case Choose:
            f.choose(qobject_cast<QComboBox *>(control), step.input.toInt());
            break;
        case PickFile:
            // A single-file dialog answers with a one-entry list.
            f.answers.files.append({resolve(step.input, f).toString()});
            QTest::mouseClick(control, Qt::LeftButton);
            break;
        case AddFiles:
            f.answers.files.append(resolve(step.input, f).toStringList());
            QTest::mouseClick(control, Qt::LeftButton);
            break;
        case RemoveFirstRow: {
            // Clicking the centre of row 0 selects it, which must enable the Remove button before
            // it can be clicked.
            auto *view = f.window.propertyPanel()->lvImageList();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualItemRect(view->topLevelItem(0)).center());
            QVERIFY(control->isEnabled());
            QTest::mouseClick(control, Qt::LeftButton);
            break;
        }
        }
        // Only the text property waits here; every other field is expected to be applied by the
        // time the action returns.
        if (step.property == "text") {
            // Applied once typing pauses.
            QTRY_COMPARE(itemProperty(kind, "text")->get(*f.item(position)).toString(), step.input.toString());
        }
        // The step must push a new command, and the top command must carry this step's name.
        QVERIFY2(f.undo()->count() > before, qPrintable(step.control));
        QCOMPARE(f.undo()->undoText(), step.undoText);
    }
    QVERIFY(f.window.isModified());
    QVERIFY(f.window.actSave->isEnabled());
    // Saving through the action, as a user would, must clear the modified flag.
    f.window.actSave->trigger();
    QVERIFY(!f.window.isModified());

    TPageList pages;
    // A separate TUser with its own config file makes the reload read values from the saved
    // project, not from the window's objects.
    TUser reader(f.home.filePath("ReaderConfig"));
    QVERIFY(loadProject(f.project, pages, reader));
    const TItemInfo *reopened = pages.back()->itemInfoList().item(position);
    const QString xmlPath = f.home.filePath("showcase.xml");
    writeShowcaseXml(pages, reader, QString(), xmlPath);
    QDomDocument xml;
    QVERIFY(bool(xml.setContent(Fixture::bytes(xmlPath))));
    // The last Page element is the "Edit" page. Items are exported in list order, so walking
    // position siblings reaches the edited item.
    QDomElement page = xml.documentElement().firstChildElement("Pages").lastChildElement("Page");
    QDomElement exported = page.firstChildElement("Items").firstChildElement("Item");
    for (int i = 0; i < position; ++i)
        exported = exported.nextSiblingElement("Item");
    // Confirms the walk landed on an item of the edited kind.
    QCOMPARE(exported.attribute("itemType").toInt(), kind);

    for (const Step &step : steps) {
        if (step.property.isEmpty())
            continue;
        const QVariant expected = resolve(step.expected, f);
        const QVariant stored = comparable(itemProperty(kind, step.property)->get(*reopened));
        // Accepts either QVariant equality or equal string forms, which covers an int stored for
        // an enum-valued expectation and paths held in differing variant types.
        QVERIFY2(stored == expected || stored.toString() == expected.toString(),
                 qPrintable(step.control + ": " + stored.toString() + " != " + expected.toString()));
        if (!step.xmlName.isEmpty())
            QCOMPARE(exportedValue(exported, step.xmlName), xmlText(expected, step.xmlName));
    }

    // Undoing every command must restore the project byte for byte. Comparing as strings shows a
    // readable difference on failure.
    while (f.undo()->canUndo())
        f.undo()->undo();
    const QString again = f.home.filePath("show/again.xml");
    QVERIFY(f.window.saveProjectTo(again));
    QCOMPARE(QString::fromUtf8(Fixture::bytes(again)), QString::fromUtf8(opened));
}

// Mixed kinds show the None page. Several items of one kind show that kind's page, but the
// controls that belong to a single item are disabled.
void TestPropertyPanels::pageForSelection_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("perItemEnabled");

    QTest::newRow("nothing") << QList<int>{} << "None" << false << false;
    QTest::newRow("one line") << QList<int>{pLine} << "Line" << true << true;
    QTest::newRow("line and rect") << QList<int>{pLine, pRect} << "None" << true << false;
    QTest::newRow("rect and line") << QList<int>{pRect, pLine} << "None" << true << false;
    QTest::newRow("one text") << QList<int>{pText} << "Text" << true << true;
    QTest::newRow("two texts") << QList<int>{pText, pText2} << "Text" << true << false;
    QTest::newRow("two images") << QList<int>{pImage1, pImage2} << "Image" << true << false;
    QTest::newRow("one image") << QList<int>{pImage2} << "Image" << true << true;
    QTest::newRow("image list") << QList<int>{pImageList} << "ImageList" << true << true;
}

void TestPropertyPanels::pageForSelection()
{
    QFETCH(QList<int>, positions);
    QFETCH(QString, page);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, perItemEnabled);
    Fixture f;
    f.select(positions);
    QCOMPARE(f.window.propertyPanel()->currentPageCaption(), page);
    QCOMPARE(f.window.actDeleteItem->isEnabled(), deleteEnabled);
    // Controls that only make sense for one item, such as its text, name, link target, file or
    // association.
    const QMap<QString, QStringList> perItem = {{"Text", {"mmoText"}},
                                                {"Image", {"edtImageName", "cbbLinkToPages", "mmoImageFile",
                                                           "btnSelImageFile"}},
                                                {"ImageList", {"cbbAssociate", "btnAddToImageList"}}};
    // value() of an absent page gives an empty list, so pages with no per-item controls check
    // nothing here.
    for (const QString &name : perItem.value(page))
        QCOMPARE(f.get(name)->isEnabled(), perItemEnabled);
    // Right after a selection no row of the list is chosen, so Remove stays disabled.
    if (page == "ImageList")
        QVERIFY(!f.get("btnRemoveFromImageList")->isEnabled());
}

// With two texts selected, the memo is disabled yet shows the first item's text. A colour choice
// is written to both items as one undoable step, and undo returns both to the fixture's colour 0.
void TestPropertyPanels::twoTextsOneColour()
{
    Fixture f;
    f.select({pText, pText2});
    auto *memo = f.get<QPlainTextEdit>("mmoText");
    QVERIFY(!memo->isEnabled());
    QCOMPARE(memo->toPlainText(), QString("first"));
    const QColor chosen(0x12, 0x34, 0x56);
    f.answers.colors.append(chosen);
    QTest::mouseClick(f.get("shpFontColor"), Qt::LeftButton);
    for (int position : {pText, pText2}) {
        QCOMPARE(static_cast<TTextItemInfo *>(f.item(position))->fontColor(), windowsColor(chosen));
        QCOMPARE(static_cast<TTextItemInfo *>(f.item(position))->text(), position == pText ? "first" : "second");
    }
    QCOMPARE(f.undo()->count(), 1);
    // Applying the colour must keep both items selected.
    QCOMPARE(f.window.canvas()->selectedObjects().size(), 2);
    f.undo()->undo();
    for (int position : {pText, pText2})
        QCOMPARE(static_cast<TTextItemInfo *>(f.item(position))->fontColor(), 0);
}

// Text typed into the memo is written only once typing pauses, as one command. A click in the memo
// flushes pending text at once, and the pause that follows then has nothing left to write.
void TestPropertyPanels::typingDelay()
{
    Fixture f;
    f.select({pText});
    auto *text = static_cast<TTextItemInfo *>(f.item(pText));
    auto *memo = f.get<QPlainTextEdit>("mmoText");
    // Clicking alone writes nothing and pushes no command.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QCOMPARE(f.undo()->count(), 0);
    // Ctrl+End moves the cursor to the end of the text, so the typed characters are appended.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, " burst");
    // No key applied the text by itself; the pause does, once.
    QCOMPARE(text->text(), QString("first"));
    QTRY_COMPARE(text->text(), QString("first burst"));
    QCOMPARE(f.undo()->count(), 1);
    QCOMPARE(f.undo()->undoText(), QString("Text"));

    // A click in the memo applies at once, without waiting for the pause.
    QTest::keyClicks(memo, "!");
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QCOMPARE(text->text(), QString("first burst!"));
    QCOMPARE(f.undo()->count(), 2);
    // The pause that follows finds nothing left to write.
    QTRY_VERIFY(!f.window.findChild<QTimer *>("tmrTextChange")->isActive());
    QCOMPARE(f.undo()->count(), 2);
}

// Checks which pages the link combo offers and how a page reached through two equal names is shown
// again.
void TestPropertyPanels::linkTargets()
{
    Fixture f;
    f.select({pLink});
    auto *combo = f.get<QComboBox>("cbbLinkToPages2");
    // The edited page "Edit" is never offered; both "Alpha" entries stand for page 0.
    QCOMPARE(f.entries(combo), (QStringList{"", "Alpha", "Beta", "Alpha"}));
    // The page combo is used only after switching the link to page type.
    QTest::mouseClick(f.get("rbLinkToPage"), Qt::LeftButton, {}, QPoint(6, 6));
    // Entry 3 is the second "Alpha", which still stores page 0.
    f.choose(combo, 3);
    QCOMPARE(static_cast<TLinkItemInfo *>(f.item(pLink))->linkedPage(), 0);
    // Refilled from the item: the last entry that stands for page 0.
    f.select({pLine});
    f.select({pLink});
    QCOMPARE(combo->currentIndex(), 3);

    // On the first "Alpha" its name is the page itself, so no "Alpha" is offered at all.
    QListView *view = f.get<QListView>("iemFiles");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QCOMPARE(f.window.selectedPage()->pageIndex(), 0);
    // Position 0 on page 0 is the link the fixture added there.
    f.select({0});
    QCOMPARE(f.currentPage(), int(TPropertyPanel::pgLink));
    QCOMPARE(f.entries(combo), (QStringList{"", "Beta", "Edit"}));
    // The fixture's link on page 0 points to page 1, "Beta".
    QCOMPARE(combo->currentText(), QString("Beta"));
    QVERIFY(combo->isEnabled());
    // The address memo is disabled while the link is of page type.
    QVERIFY(!f.get("mmoLinkTo")->isEnabled());
}

// The model is changed before selecting, so the panel reads linkedPage 1 ("Beta"). Picking the
// empty entry 0 stores -1 as an undoable change.
void TestPropertyPanels::emptyLinkEntry()
{
    Fixture f;
    auto *link = static_cast<TLinkItemInfo *>(f.item(pLink));
    link->SetlinkType(lt_Page);
    link->SetlinkedPage(1);
    f.select({pLink});
    auto *combo = f.get<QComboBox>("cbbLinkToPages2");
    QCOMPARE(combo->currentText(), QString("Beta"));
    f.choose(combo, 0);
    QCOMPARE(link->linkedPage(), -1);
    QCOMPARE(f.undo()->undoText(), QString("Linked page"));
}

// The name is applied on every key. A name already used by another image shows a message, puts the
// old text back and pushes nothing.
void TestPropertyPanels::imageNames()
{
    Fixture f;
    f.select({pImage1});
    auto *name = f.get<QLineEdit>("edtImageName");
    auto *image = static_cast<TImageItemInfo *>(f.item(pImage1));
    QCOMPARE(name->text(), QString("image1"));
    name->setFocus();
    // "image1" becomes "image2", the other image's name.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(name, Qt::Key_2);
    QCOMPARE(f.answers.boxTexts, QStringList{message(123)});
    QCOMPARE(name->text(), QString("image1"));
    QCOMPARE(image->name(), QString("image1"));
    QCOMPARE(f.undo()->count(), 0);

    // Its own name again: no message, nothing to undo.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(name, Qt::Key_1);
    QCOMPARE(f.answers.boxTexts.size(), 1);
    QCOMPARE(image->name(), QString("image1"));
    QCOMPARE(f.undo()->count(), 0);

    // The cursor sits at the end after the last key, so "3" appends and gives "image13".
    QTest::keyClick(name, Qt::Key_3);
    QCOMPARE(image->name(), QString("image13"));
    QCOMPARE(f.undo()->undoText(), QString("Image name"));
    QCOMPARE(f.answers.boxTexts.size(), 1);
}

// While the shadow is off, clicking the shadow colour asks no question. The blue queued before the
// first click stays in the queue, and the click after the shadow is switched on consumes it.
void TestPropertyPanels::shadowColourWhileOff()
{
    Fixture f;
    f.select({pText});
    auto *text = static_cast<TTextItemInfo *>(f.item(pText));
    const qint32 shadow = text->ShadowColor();
    f.answers.colors.append(QColor(0, 0, 255));
    QTest::mouseClick(f.get("shpShadowColor"), Qt::LeftButton);
    QCOMPARE(f.answers.colorQuestions, 0);
    QCOMPARE(text->ShadowColor(), shadow);
    QCOMPARE(f.undo()->count(), 0);

    QTest::mouseClick(f.get("chkTextShadow"), Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(text->Shadow());
    QTest::mouseClick(f.get("shpShadowColor"), Qt::LeftButton);
    QCOMPARE(f.answers.colorQuestions, 1);
    QCOMPARE(text->ShadowColor(), windowsColor(QColor(0, 0, 255)));
}

// Only a real edit of the address enables Save; a click in the memo does not. Unlike the text
// memo, the address is written on each key.
void TestPropertyPanels::linkEditAloneModifies()
{
    Fixture f;
    f.select({pLink});
    QVERIFY(!f.window.actSave->isEnabled());
    auto *memo = f.get<QPlainTextEdit>("mmoLinkTo");
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QVERIFY(!f.window.actSave->isEnabled());
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_X);
    // Enter is dropped: an address is one line.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(static_cast<TLinkItemInfo *>(f.item(pLink))->url(), QString("http://old.examplex"));
    QVERIFY(f.window.actSave->isEnabled());
    QVERIFY(f.window.isModified());
}

// Each row types text that does not form a whole number into a font size box. The shown text must
// match shownAfter while the stored size and the undo stack stay unchanged.
void TestPropertyPanels::fontSizeNotWhole_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("shownAfter");

    QTest::newRow("text, decimal point") << int(pText) << "cbbFontSize" << false << "." << ".";
    QTest::newRow("button, letters") << int(pButton) << "cbbBtnFontSize" << false << "pt" << "pt";
    QTest::newRow("button, emptied") << int(pButton) << "cbbBtnFontSize" << true << "" << "";
    // The key filter keeps letters out of the text page's box.
    QTest::newRow("text, letters") << int(pText) << "cbbFontSize" << false << "ab" << "";
}

// If the size is N, appending "." shows "N." and clearing shows an empty box, yet the item keeps N
// and no command is pushed.
void TestPropertyPanels::fontSizeNotWhole()
{
    QFETCH(int, position);
    QFETCH(QString, combo);
    QFETCH(bool, clear);
    QFETCH(QString, appended);
    QFETCH(QString, shownAfter);
    Fixture f;
    f.select({position});
    const TItemProperty *size = itemProperty(f.item(position)->itemType(), "fontSize");
    const int before = size->get(*f.item(position)).toInt();
    auto *box = f.get<QComboBox>(combo);
    QCOMPARE(box->currentText(), QString::number(before));
    QLineEdit *field = box->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    if (clear) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, appended);
    }
    // Cleared rows expect an empty box; the others expect the old number followed by shownAfter.
    QCOMPARE(box->currentText(), clear ? QString() : QString::number(before) + shownAfter);
    QCOMPARE(size->get(*f.item(position)).toInt(), before);
    QCOMPARE(f.undo()->count(), 0);
}

// The image list is associated with image1, which follows the list's first file. Add opens a
// multi-file dialog and remembers the folder. Removing the first file moves the image to the new
// first file. Removing every file leaves the image's file name in place while the canvas shows the
// placeholder. Undo restores both.
void TestPropertyPanels::removeEveryAssociatedFile()
{
    Fixture f;
    auto *list = static_cast<TImageListItemInfo *>(f.item(pImageList));
    auto *image = static_cast<TImageItemInfo *>(f.item(pImage1));
    // The association stores the target's position and is set before selecting, so the combo shows
    // "image1".
    list->Setassociate(pImage1);
    f.select({pImageList});
    QCOMPARE(f.get<QComboBox>("cbbAssociate")->currentText(), QString("image1"));

    // Add: the associated image takes the list's first file.
    f.answers.files.append({f.picture(3)});
    QTest::mouseClick(f.get("btnAddToImageList"), Qt::LeftButton);
    QCOMPARE(f.answers.requests.last().kind, TFileDialogRequest::OpenFiles);
    // The picked file is appended: {p1, p2} becomes {p1, p2, p3}.
    QCOMPARE(list->imageList(), (QStringList{f.picture(1), f.picture(2), f.picture(3)}));
    // The remembered folder ends with a separator.
    QCOMPARE(f.user.imageListFolder(), f.home.filePath("pictures/"));

    auto *view = f.window.propertyPanel()->lvImageList();
    QCOMPARE(view->topLevelItemCount(), 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(0)).center());
    QVERIFY(f.get("btnRemoveFromImageList")->isEnabled());
    QTest::mouseClick(f.get("btnRemoveFromImageList"), Qt::LeftButton);
    // Removing row 0 leaves {p2, p3}, and the associated image now takes p2.
    QCOMPARE(list->imageList(), (QStringList{f.picture(2), f.picture(3)}));
    QCOMPARE(image->image(), f.picture(2));
    QVERIFY(!f.get("btnRemoveFromImageList")->isEnabled());

    // A click on row 0 and a Shift+click on row 1 select both remaining rows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(0)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->visualItemRect(view->topLevelItem(1)).center());
    QTest::mouseClick(f.get("btnRemoveFromImageList"), Qt::LeftButton);
    QVERIFY(list->imageList().isEmpty());
    QCOMPARE(view->topLevelItemCount(), 0);
    QCOMPARE(image->image(), f.picture(2));
    // The canvas object reflects what the image shows: the placeholder while the list is empty and
    // p2 again after undo.
    const TCanvasObject *object = f.window.canvas()->object(image->objectId());
    QCOMPARE(object->look().picture, loadGraphicFile(placeholderImageFile()));
    QCOMPARE(f.undo()->undoText(), QString("Remove pictures"));
    f.undo()->undo();
    QCOMPARE(list->imageList(), (QStringList{f.picture(2), f.picture(3)}));
    QCOMPARE(object->look().picture, loadGraphicFile(f.picture(2)));
}

// remembered names a TUser property that holds the last file picked with this button. startFile is
// the file whose folder the dialog must open in.
void TestPropertyPanels::pickers_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("startFile"); // "pic:N", or "remembered"

    QTest::newRow("image file") << int(pImage1) << "btnSelImageFile" << "embeddedImage" << "remembered";
    QTest::newRow("default button image") << int(pButton) << "btnSelDefaultButtonImage" << "buttonDefaultImage"
                                          << "pic:1";
    QTest::newRow("clicked button image") << int(pButton) << "btnSelClickedButtonImage" << "buttonClickedImage"
                                          << "pic:2";
    QTest::newRow("image list background") << int(pImageList) << "btnSelImageListBk" << "imageListBackground"
                                           << "pic:2";
    QTest::newRow("toolbar background") << int(pToolbar) << "btnSelToolbarBkImage" << "toolbarBackground" << "pic:3";
}

void TestPropertyPanels::pickers()
{
    QFETCH(int, position);
    QFETCH(QString, button);
    QFETCH(QString, remembered);
    QFETCH(QString, startFile);
    Fixture f;
    // The remembered file lives in a folder of its own, so the start folder shows whether the
    // dialog used it or the item's current file.
    QDir(f.home.path()).mkpath("elsewhere");
    const QString rememberedFile = f.home.filePath("elsewhere/last.png");
    writePicture(rememberedFile, Qt::gray);
    // The property is set by name through QObject::setProperty, so one row can address any of the
    // remembered fields.
    f.user.setProperty(remembered.toLatin1(), rememberedFile);
    f.select({position});
    const QString start = startFile == "remembered" ? rememberedFile : resolve(startFile, f).toString();

    // Cancel changes nothing.
    QTest::mouseClick(f.get(button), Qt::LeftButton);
    QCOMPARE(f.answers.requests.size(), 1);
    QCOMPARE(f.answers.requests.last().folder, QFileInfo(start).absolutePath());
    // The picker's filter must offer GIF files.
    QVERIFY(f.answers.requests.last().filter.contains("*.gif"));
    QCOMPARE(f.undo()->count(), 0);
    QCOMPARE(f.user.property(remembered.toLatin1()).toString(), rememberedFile);

    // Picking a file updates the remembered value, pushes one command and marks the project
    // modified.
    f.answers.files.append({f.picture(6)});
    QTest::mouseClick(f.get(button), Qt::LeftButton);
    QCOMPARE(f.user.property(remembered.toLatin1()).toString(), f.picture(6));
    QCOMPARE(f.undo()->count(), 1);
    QVERIFY(f.window.isModified());
}

// Calls applyItemProperties for lines while a line, a rect and an ellipse are selected. The walk
// writes the line, stops at the rect, returns false, and still records what it wrote as one
// command.
void TestPropertyPanels::walkStopsAtForeignItem()
{
    Fixture f;
    f.select({pLine, pRect, pEllipse});
    QCOMPARE(f.currentPage(), int(TPropertyPanel::pgNone));
    auto *width = f.get<QSpinBox>("udLineWidth");
    {
        // Signals are blocked only in this scope, so setting the value does not apply it; only the
        // direct call below does.
        const QSignalBlocker quiet(width);
        width->setValue(9);
    }
    QVERIFY(!f.window.properties()->applyItemProperties(it_Line));
    QCOMPARE(static_cast<TLineItemInfo *>(f.item(pLine))->lineWidth(), 9);
    QCOMPARE(static_cast<TRectItemInfo *>(f.item(pRect))->lineWidth(), 1);
    // What was written is one step, so it is undoable and marks the showcase modified.
    QCOMPARE(f.undo()->count(), 1);
    QVERIFY(f.window.isModified());
    f.undo()->undo();
    QCOMPARE(static_cast<TLineItemInfo *>(f.item(pLine))->lineWidth(), 1);
}

// Each row holds the expected dialog kind, or -1 when a double click must open no dialog.
void TestPropertyPanels::doubleClickOpensPicker_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("dialog");

    QTest::newRow("image") << int(pImage1) << int(TFileDialogRequest::OpenFile);
    QTest::newRow("image list") << int(pImageList) << int(TFileDialogRequest::OpenFiles);
    QTest::newRow("toolbar") << int(pToolbar) << int(TFileDialogRequest::OpenFile);
    QTest::newRow("text") << int(pText) << -1;
}

// Single-clicks an item on the canvas, which must only select it. A double click then opens that
// kind's picker, if it has one.
void TestPropertyPanels::doubleClickOpensPicker()
{
    QFETCH(int, position);
    QFETCH(int, dialog);
    Fixture f;
    TPageCanvas *canvas = f.window.canvas();
    const TItemInfo *item = f.item(position);
    // The item's centre in scene coordinates. For pImage1 at (190, 160), sized 150 by 120, that is
    // (265, 220), inside that item alone thanks to the fixture's grid.
    const QPointF centre(item->left() + item->width() / 2, item->top() + item->height() / 2);
    const QPoint at = canvas->mapFromScene(centre);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    // Showing an item's properties changes nothing.
    QCOMPARE(f.window.canvas()->selectedObjects(), QList<int>{item->objectId()});
    QCOMPARE(f.undo()->count(), 0);
    QVERIFY(!f.window.isModified());
    // The double click goes to the same point. An item without a picker must leave the request
    // list empty.
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, at);
    if (dialog < 0) {
        QVERIFY(f.answers.requests.isEmpty());
        return;
    }
    QCOMPARE(f.answers.requests.size(), 1);
    QCOMPARE(int(f.answers.requests.first().kind), dialog);
}

// Creates the application object that the widgets need and runs every private slot as a test. The
// moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPropertyPanels)
#include "test_property_panels.moc"

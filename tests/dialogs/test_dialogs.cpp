/*
 * Exercises the dialog helpers through Qt Test: the key-press filters for number and path fields,
 * the string input dialog, the configuration dialog, the conversion of file filters to Qt's form,
 * and the folder, picture, file and colour pickers. No real message box, file dialog or colour
 * dialog appears. Tests assign lambdas to the function slots of uiHooks(); each lambda records
 * what was asked and returns a scripted answer, and the slot is reset to nullptr afterwards. Each
 * *_data slot declares columns and rows, and its namesake fetches one row per run with QFETCH.
 * Modal input dialogs are driven by handing whenModal a callback that types and clicks inside the
 * dialog, before the call that opens it.
 */
#include "app/paths.h"
#include "common/ui_answers.h"
#include "app/user_config.h"
#include "dialogs/extend_dialogs.h"
#include "dialogs/frm_config.h"
#include "dialogs/input_string.h"
#include "dialogs/key_filters.h"
#include "dialogs/ui_hooks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Registers TKeyPressFilter with the meta-type system, which QTest::addColumn and QFETCH need in
// order to hold filters as row data.
Q_DECLARE_METATYPE(TKeyPressFilter)

namespace {

// Records message boxes instead of showing them.
struct MessageRecorder
{
    // Parallel lists: entry i of texts and entry i of icons describe the i-th box asked for, in
    // call order.
    QStringList texts;
    QList<QMessageBox::Icon> icons;
    MessageRecorder()
    {
        // The hook captures this, so the recorder must outlive every box the code under test
        // raises; tests create it as a local before driving any widget.
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon icon, const QString &text,
                                      QMessageBox::StandardButtons) {
            texts.append(text);
            icons.append(icon);
            // Answers as though the user pressed OK, so code waiting on the reply carries on.
            return QMessageBox::Ok;
        };
    }
    // Resets the hook so later tests get the default behaviour instead of a lambda bound to a
    // destroyed recorder.
    ~MessageRecorder() { uiHooks().messageBox = nullptr; }
};

} // namespace

// QTest runs each private slot in declaration order; a slot with a matching *_data slot runs once
// per row that slot adds.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void keyFilter_data();
    void keyFilter();
    void keyFilterOnTypedText_data();
    void keyFilterOnTypedText();
    void keyFilterKeepsEditingKeys();
    void inputDialogTexts_data();
    void inputDialogTexts();
    void inputDialogOkRule();
    void inputStringResult_data();
    void inputStringResult();
    void inputDialogFiltersByType();
    void configDialog_data();
    void configDialog();
    void configDialogCancelStoresNothing();
    void configDialogPickers();
    void fileFilter_data();
    void fileFilter();
    void selectFolderRemembers();
    void selectPictureKeepsInitialOnCancel();
    void selectColor_data();
    void selectColor();
};

void TestDialogs::keyFilter_data()
{
    QTest::addColumn<TKeyPressFilter>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart"); // -1: no selection, caret at caret
    // With a selection, this is the selection length handed to setSelection; without one, it is
    // the caret position.
    QTest::addColumn<int>("caretOrLength");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("error");

    // An empty error column means no message box may appear for that row.
    const QString none;
    // The expected refusal texts come from the filter module itself, so the rows follow any change
    // to the wording.
    const QString file = fileNameRefusalText();
    const QString dir = directoryRefusalText();
    // Held in TKeyPressFilter variables because a QTest row only accepts values of the exact
    // column type.
    const TKeyPressFilter positive = PositiveIntKeyPress, integer = IntegerKeyPress, real = FloatKeyPress;
    // Number filters: their sets, and "0" refused only before the first character.
    QTest::newRow("positive: leading 0 refused") << positive << "" << -1 << 0 << QChar(u'0') << false << none;
    // The caret is at 0 in "5", so the 0 would become the first character and is refused.
    QTest::newRow("positive: 0 before text refused") << positive << "5" << -1 << 0 << QChar(u'0') << false << none;
    QTest::newRow("positive: 0 after 1") << positive << "1" << -1 << 1 << QChar(u'0') << true << none;
    // The whole "5" is selected from position 0, so typing replaces it and leaves "0" alone, which
    // is accepted.
    QTest::newRow("positive: selected 5 replaced by 0") << positive << "5" << 0 << 1 << QChar(u'0') << true << none;
    // The selection starts at 1 inside "12", so the 0 lands after the first digit and is accepted.
    QTest::newRow("positive: selection inside") << positive << "12" << 1 << 1 << QChar(u'0') << true << none;
    QTest::newRow("positive: dot") << positive << "1" << -1 << 1 << QChar(u'.') << true << none;
    QTest::newRow("positive: minus refused") << positive << "" << -1 << 0 << QChar(u'-') << false << none;
    QTest::newRow("positive: letter refused") << positive << "1" << -1 << 1 << QChar(u'a') << false << none;
    // QChar(8) is the backspace character; the number filter lets it through so editing keeps
    // working.
    QTest::newRow("positive: backspace") << positive << "1" << -1 << 1 << QChar(8) << true << none;
    QTest::newRow("integer: minus") << integer << "" << -1 << 0 << QChar(u'-') << true << none;
    QTest::newRow("integer: leading 0 refused") << integer << "" << -1 << 0 << QChar(u'0') << false << none;
    QTest::newRow("integer: comma refused") << integer << "1" << -1 << 1 << QChar(u',') << false << none;
    QTest::newRow("float: comma") << real << "1" << -1 << 1 << QChar(u',') << true << none;
    // With "-" already in the field and the caret after it, the float filter still accepts another
    // minus.
    QTest::newRow("float: minus twice") << real << "-" << -1 << 1 << QChar(u'-') << true << none;
    QTest::newRow("float: leading 0 refused") << real << "" << -1 << 0 << QChar(u'0') << false << none;
    QTest::newRow("float: blank refused") << real << "1" << -1 << 1 << QChar(u' ') << false << none;
    // Path filters: nine (file) or seven (folder) characters refused with a box.
    const TKeyPressFilter fileName = FileNameKeyPress, directory = DirectoryKeyPress;
    // addRow formats each row name with %c from the character's Latin-1 value, giving one row per
    // refused character.
    for (QChar c : QStringLiteral("\\/:*?\"<>|"))
        QTest::addRow("file: %c refused", c.toLatin1()) << fileName << "a" << -1 << 1 << c << false << file;
    for (QChar c : QStringLiteral(":*?\"<>|"))
        QTest::addRow("folder: %c refused", c.toLatin1()) << directory << "a" << -1 << 1 << c << false << dir;
    // Backslash and slash are the two characters the file filter refuses but the folder filter
    // accepts.
    QTest::newRow("folder: backslash") << directory << "a" << -1 << 1 << QChar(u'\\') << true << none;
    QTest::newRow("folder: slash") << directory << "a" << -1 << 1 << QChar(u'/') << true << none;
    QTest::newRow("file: letter") << fileName << "" << -1 << 0 << QChar(u'a') << true << none;
    QTest::newRow("file: 0 at start") << fileName << "" << -1 << 0 << QChar(u'0') << true << none;
    QTest::newRow("file: backspace") << fileName << "a" << -1 << 1 << QChar(8) << true << none;
    // QChar(13) is carriage return; these rows check that Enter keeps reaching the field.
    QTest::newRow("file: enter") << fileName << "a" << -1 << 1 << QChar(13) << true << none;
    QTest::newRow("folder: backspace") << directory << "a" << -1 << 1 << QChar(8) << true << none;
    QTest::newRow("folder: enter") << directory << "a" << -1 << 1 << QChar(13) << true << none;
    QTest::newRow("file: above 127") << fileName << "" << -1 << 0 << QChar(0x00E9) << true << none;
}

void TestDialogs::keyFilter()
{
    QFETCH(TKeyPressFilter, filter);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, caretOrLength);
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QFETCH(QString, error);

    // Created before the widgets so that every box raised by either field is recorded.
    MessageRecorder messages;
    // The same rules hold for a line edit and for the edit part of an editable combo box.
    QLineEdit edit;
    QComboBox combo;
    combo.setEditable(true);
    // Runs the same row against both fields; the filter gets the outer widget, while text and
    // caret are set on the line edit it holds.
    for (QWidget *field : {static_cast<QWidget *>(&edit), static_cast<QWidget *>(&combo)}) {
        // An editable QComboBox edits through its own QLineEdit, which is where text and selection
        // have to be set.
        QLineEdit *line = field == &edit ? &edit : combo.lineEdit();
        line->setText(text);
        if (selectionStart >= 0)
            line->setSelection(selectionStart, caretOrLength);
        else
            line->setCursorPosition(caretOrLength);
        QChar typed = key;
        // The filter takes the widget and the character by reference, and it refuses by turning
        // the character into QChar(0), as the next comparison expects.
        filter(field, typed);
        QCOMPARE(typed, accepted ? key : QChar(0));
    }
    if (error.isEmpty()) {
        QVERIFY(messages.texts.isEmpty());
    } else {
        // Two copies are expected because each of the two fields raises its own box for the
        // refused key.
        QCOMPARE(messages.texts, QStringList({error, error}));
        // Only the first box's icon is checked; both boxes come from the same row.
        QCOMPARE(messages.icons.first(), QMessageBox::Critical);
    }
}

// Traces, one key at a time. The positive filter turns "0105x-" into "105": it drops the leading
// 0, keeps 1, 0 and 5, and drops the x and the minus. The integer filter turns "-0a12" into
// "-012": the 0 is kept because the minus is already first, and the a goes. "01,5e" loses its
// leading 0 and the e. "a:b/c\d" loses the colon, slash and backslash (3 boxes). "C:/x\y?" loses
// the colon and question mark (2 boxes).
void TestDialogs::keyFilterOnTypedText_data()
{
    QTest::addColumn<TKeyPressFilter>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("errors");

    QTest::newRow("positive int") << TKeyPressFilter(PositiveIntKeyPress) << "0105x-" << "105" << 0;
    QTest::newRow("integer") << TKeyPressFilter(IntegerKeyPress) << "-0a12" << "-012" << 0;
    QTest::newRow("float") << TKeyPressFilter(FloatKeyPress) << "01,5e" << "1,5" << 0;
    QTest::newRow("file name") << TKeyPressFilter(FileNameKeyPress) << "a:b/c\\d" << "abcd" << 3;
    QTest::newRow("folder") << TKeyPressFilter(DirectoryKeyPress) << "C:/x\\y?" << "C/x\\y" << 2;
}

void TestDialogs::keyFilterOnTypedText()
{
    QFETCH(TKeyPressFilter, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, errors);

    MessageRecorder messages;
    QLineEdit edit;
    QComboBox combo;
    combo.setEditable(true);
    // attach installs the filter on the widget, so real key events pass through it, unlike the
    // direct calls in keyFilter.
    TKeyFilter::attach(&edit, filter);
    TKeyFilter::attach(&combo, filter);
    QTest::keyClicks(&edit, typed);
    // For the combo box the keys go to its inner line edit, the widget that receives typing.
    QTest::keyClicks(combo.lineEdit(), typed);
    QCOMPARE(edit.text(), expected);
    QCOMPARE(combo.currentText(), expected);
    // Doubled because the same text is typed into two fields, and each refused character raises
    // one box per field.
    QCOMPARE(messages.texts.size(), 2 * errors);
}

void TestDialogs::keyFilterKeepsEditingKeys()
{
    MessageRecorder messages;
    QLineEdit edit;
    TKeyFilter::attach(&edit, PositiveIntKeyPress);
    QTest::keyClicks(&edit, "125");
    // Backspace removes the 5, turning "125" into "12", so the filter lets the editing key
    // through.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // The spy counts returnPressed emissions; one emission shows that Return reached the line edit
    // instead of being swallowed.
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(returns.size(), 1);
    // A selected "5" at the start may become "0"; select-all is a shortcut, not a character.
    edit.setText(QStringLiteral("5"));
    // Ctrl+A selects all; the filter must not treat the shortcut as a typed letter.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(edit.hasSelectedText());
    // With "5" selected from position 0, the 0 replaces it instead of leading it, so it is
    // accepted.
    QTest::keyClick(&edit, Qt::Key_0);
    QCOMPARE(edit.text(), QStringLiteral("0"));

    QLineEdit path;
    TKeyFilter::attach(&path, FileNameKeyPress);
    QTest::keyClicks(&path, "ab");
    QTest::keyClick(&path, Qt::Key_Backspace);
    QSignalSpy pathReturns(&path, &QLineEdit::returnPressed);
    // Key_Enter is the keypad key, distinct from Return; it also has to emit returnPressed.
    QTest::keyClick(&path, Qt::Key_Enter);
    QCOMPARE(path.text(), QStringLiteral("a"));
    QCOMPARE(pathReturns.size(), 1);
    // None of these keys is refused, so no box may appear.
    QVERIFY(messages.texts.isEmpty());
}

// The second hint line depends only on the flag passed to SetExists.
void TestDialogs::inputDialogTexts_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("hint");
    QTest::newRow("new") << false << "Please input the showcase name";
    QTest::newRow("exists") << true << "Showcase name exists,please input another showcase name";
}

void TestDialogs::inputDialogTexts()
{
    QFETCH(bool, exists);
    QFETCH(QString, hint);
    TfrmInputString dialog;
    dialog.Setshowcaption("Showcase name");
    dialog.SetExists(exists);
    // Shown so the layout assigns real geometry, which the position check at the end needs.
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Input showcase name"));
    // findChild returns the first QTabWidget found; the dialog is expected to hold a single one.
    auto *tabs = dialog.findChild<QTabWidget *>();
    QCOMPARE(tabs->tabText(0), QStringLiteral("Input showcase name"));
    auto *label = dialog.findChild<QLabel *>("lblHint");
    auto *field = dialog.findChild<QLineEdit *>("edtString");
    // The label is the caption with a colon appended, so "Showcase name" becomes "Showcase name:".
    QCOMPARE(label->text(), QStringLiteral("Showcase name:"));
    QCOMPARE(dialog.findChild<QLabel *>("lblHint2")->text(), hint);
    // The field starts after its label, whatever the caption's length.
    QVERIFY(field->mapTo(&dialog, QPoint(0, 0)).x() >= label->mapTo(&dialog, QPoint(label->width(), 0)).x());
}

void TestDialogs::inputDialogOkRule()
{
    TfrmInputString dialog;
    dialog.Setshowcaption("Name");
    dialog.Setvalue("abc");
    dialog.show();
    auto *field = dialog.findChild<QLineEdit *>("edtString");
    auto *ok = dialog.findChild<QPushButton *>("btnOK");
    QCOMPARE(field->text(), QStringLiteral("abc"));
    // At opening, the proposed value "abc" leaves OK enabled and default, so Enter accepts it.
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());
    // End moves the caret after "abc", so "d" is appended rather than inserted at the start.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "d");
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.value(), QStringLiteral("abcd"));
    // Traced states of OK: "abc" at opening is enabled, "abcd" is enabled, "abc" reached by
    // editing is disabled, and "ab" is enabled again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(ok->isEnabled());
}

// Cancel returns an empty string even after typing. OK with nothing typed returns the initial
// proposal, as "Shop" gives "Shop".
void TestDialogs::inputStringResult_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK with text") << "" << "Harbor" << "btnOK" << "Harbor";
    QTest::newRow("OK on empty field") << "" << "" << "btnOK" << "";
    QTest::newRow("Cancel after typing") << "" << "Harbor" << "btnCancel" << "";
    QTest::newRow("OK on unchanged proposal") << "Shop" << "" << "btnOK" << "Shop";
}

void TestDialogs::inputStringResult()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    // Registered before InputString runs, and acts on the dialog InputString opens; typed and
    // button are captured by value so the lambda holds its own copies.
    whenModal<TfrmInputString>([typed, button](TfrmInputString *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    // stString picks the plain string mode; the filter test below uses stFile and stInteger to get
    // the key filters.
    QCOMPARE(InputString("Showcase name", initial, stString), expected);
}

void TestDialogs::inputDialogFiltersByType()
{
    MessageRecorder messages;
    // In file mode the colon of "my:file" is refused with one box, and Return accepts the rest.
    whenModal<TfrmInputString>([](TfrmInputString *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), "my:file");
        QTest::keyClick(dialog->findChild<QLineEdit *>("edtString"), Qt::Key_Return);
    });
    QCOMPARE(InputString("File", "", stFile), QStringLiteral("myfile"));
    QCOMPARE(messages.texts, QStringList({fileNameRefusalText()}));

    whenModal<TfrmInputString>([](TfrmInputString *dialog) {
        // Trace with the integer filter: the leading 0 is refused, then -, 1, ., 5 are kept, the
        // comma is refused and 2 is kept, giving "-1.52".
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), "0-1.5,2");
        QTest::keyClick(dialog->findChild<QLineEdit *>("edtString"), Qt::Key_Return);
    });
    QCOMPARE(InputString("Number", "", stInteger), QStringLiteral("-1.52"));
}

void TestDialogs::configDialog_data()
{
    QTest::addColumn<QString>("storedIcon");    // before the dialog; "default" is the default path
    QTest::addColumn<QString>("action");        // "none", "default", "type"
    QTest::addColumn<QString>("typedIcon");
    QTest::addColumn<QString>("shownIcon");     // the field when shown
    QTest::addColumn<bool>("preview");          // a picture in the preview when shown
    QTest::addColumn<QString>("expectedIcon");  // after OK

    // Stored value after OK, row by row. An empty setting shows the default icon yet stays empty.
    // Default turns a chosen icon back into an empty setting. A path differing from the default
    // only in letter case is stored as typed. A missing file shows its path but an empty preview.
    QTest::newRow("no icon: default shown, stored empty") << "" << "none" << "" << "default" << true << "";
    QTest::newRow("chosen icon kept") << "chosen" << "none" << "" << "chosen" << true << "chosen";
    QTest::newRow("Default clears a chosen icon") << "chosen" << "default" << "" << "chosen" << true << "";
    QTest::newRow("default path in other case is a choice")
        << "" << "type" << "DEFAULT-UPPER" << "default" << true << "DEFAULT-UPPER";
    QTest::newRow("missing icon: empty preview") << "missing" << "none" << "" << "missing" << false << "missing";
}

void TestDialogs::configDialog()
{
    QFETCH(QString, storedIcon);
    QFETCH(QString, action);
    QFETCH(QString, typedIcon);
    QFETCH(QString, shownIcon);
    QFETCH(bool, preview);
    QFETCH(QString, expectedIcon);

    // A temporary application folder holding the default icon at the path the program looks for,
    // and a chosen icon beside it.
    QTemporaryDir app;
    QDir().mkpath(app.filePath("Resources/ShowCase/res/drawable-xxxhdpi-v4"));
    // A 96x96 picture that the preview shows at 48x48, so the preview check proves the picture was
    // scaled.
    QImage icon(96, 96, QImage::Format_RGB32);
    icon.fill(Qt::red);
    QVERIFY(icon.save(app.filePath("Resources/ShowCase/res/drawable-xxxhdpi-v4/icon.png")));
    QVERIFY(icon.save(app.filePath("chosen.png")));
    // The default icon path is computed from this folder; it is reset to empty at the end so later
    // tests do not point at the deleted directory.
    setApplicationFolder(app.path());
    // Read after setApplicationFolder, since the default icon path depends on it.
    const QString defaultIcon = defaultApplicationIconFile();
    // Maps the symbolic names used in the rows to paths; any other name, including the empty
    // string, passes through unchanged.
    auto resolve = [&](const QString &name) {
        if (name == "default")
            return defaultIcon;
        if (name == "chosen")
            return app.filePath("chosen.png");
        if (name == "missing")
            return app.filePath("missing.png");
        if (name == "DEFAULT-UPPER")
            return QString(defaultIcon).replace("ShowCase", "SHOWCASE");
        return name;
    };

    TUser user(app.filePath("UserConfig"));
    user.SetApplicationName("Harbor");
    user.SetapplicationIcon(resolve(storedIcon));
    user.SetbackgroundMusic("/music/a.mp3");
    TfrmConfig dialog(&user);
    dialog.show();
    auto *iconField = dialog.findChild<QLineEdit *>("edtAppIcon");
    auto *previewLabel = dialog.findChild<QLabel *>("ieAppIcon");
    QCOMPARE(dialog.findChild<QLineEdit *>("edtApplicationName")->text(), QStringLiteral("Harbor"));
    QCOMPARE(iconField->text(), resolve(shownIcon));
    // The preview label holds a pixmap exactly when the row expects one.
    QCOMPARE(!previewLabel->pixmap().isNull(), preview);
    if (preview)
        QCOMPARE(previewLabel->pixmap().size(), QSize(48, 48));
    QCOMPARE(dialog.findChild<QLineEdit *>("edtBackgroundMusic")->text(), QStringLiteral("/music/a.mp3"));

    if (action == "default") {
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnDefaultAppIcon"), Qt::LeftButton);
        QCOMPARE(iconField->text(), defaultIcon);
    } else if (action == "type") {
        // Selecting first makes the typed path replace the shown one instead of being appended to
        // it.
        iconField->selectAll();
        QTest::keyClicks(iconField, resolve(typedIcon));
    }
    // After OK the dialog writes its fields back into user; the compares show what was stored.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(user.applicationIcon(), resolve(expectedIcon));
    QCOMPARE(user.ApplicationName(), QStringLiteral("Harbor"));
    setApplicationFolder(QString());
}

void TestDialogs::configDialogCancelStoresNothing()
{
    // All three fields get new text by typing and then Cancel is pressed; the user object keeps
    // every old value, so Cancel writes nothing back.
    QTemporaryDir home;
    TUser user(home.filePath("UserConfig"));
    user.SetApplicationName("Harbor");
    user.SetapplicationIcon("/icons/a.png");
    user.SetbackgroundMusic("/music/a.mp3");
    TfrmConfig dialog(&user);
    dialog.show();
    for (const char *name : {"edtApplicationName", "edtAppIcon", "edtBackgroundMusic"}) {
        auto *field = dialog.findChild<QLineEdit *>(name);
        field->selectAll();
        QTest::keyClicks(field, "changed");
    }
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(user.ApplicationName(), QStringLiteral("Harbor"));
    QCOMPARE(user.applicationIcon(), QStringLiteral("/icons/a.png"));
    QCOMPARE(user.backgroundMusic(), QStringLiteral("/music/a.mp3"));
}

void TestDialogs::configDialogPickers()
{
    QTemporaryDir home;
    TUser user(home.filePath("UserConfig"));
    user.SetapplicationIcon(home.filePath("pictures/old.png"));
    QDir().mkpath(home.filePath("pictures"));
    TfrmConfig dialog(&user);
    dialog.show();

    // requests and answer are captured by reference, so each click sees the answer assigned just
    // before it; the hook is cleared before they go out of scope.
    QList<TFileDialogRequest> requests;
    QStringList answer;
    uiHooks().fileDialog = [&](QWidget *, const TFileDialogRequest &request) {
        requests.append(request);
        return answer;
    };
    auto *iconField = dialog.findChild<QLineEdit *>("edtAppIcon");
    // One selected file, which the dialog puts into the icon field.
    answer = {home.filePath("pictures/new.png")};
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnAppIcon"), Qt::LeftButton);
    QCOMPARE(iconField->text(), home.filePath("pictures/new.png"));
    QCOMPARE(requests.last().kind, TFileDialogRequest::OpenFile);
    // The picker starts in the folder of the current icon, which is why pictures/ is created
    // beside the settings file.
    QCOMPARE(requests.last().folder, home.filePath("pictures"));
    // The request carries the dialog's icon filter already converted by qtFileFilter.
    QCOMPARE(requests.last().filter, qtFileFilter(TfrmConfig::iconFilter()));
    // An empty answer stands for a cancelled picker; the icon field keeps the previous choice.
    answer = {};
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnAppIcon"), Qt::LeftButton);
    QCOMPARE(iconField->text(), home.filePath("pictures/new.png"));

    answer = {home.filePath("song.mp3")};
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSetBackgroundMusic"), Qt::LeftButton);
    QCOMPARE(dialog.findChild<QLineEdit *>("edtBackgroundMusic")->text(), home.filePath("song.mp3"));
    QCOMPARE(requests.last().filter, qtFileFilter(TfrmConfig::musicFilter()));
    uiHooks().fileDialog = nullptr;
}

// Traced conversion: "XML Documents(*.xml)|*.xml" splits at | into a name and a pattern. The name
// gains a blank before its bracket and the pattern half is dropped, giving "XML Documents
// (*.xml)". Commas inside the brackets become blanks and pairs are joined with ";;". A name
// without brackets, such as "All", takes its pattern in brackets: "All (*.*)".
void TestDialogs::fileFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("project") << "XML Documents(*.xml)|*.xml" << "XML Documents (*.xml)";
    QTest::newRow("pictures")
        << "Android Image files(*.png,*.jpg,*.gif)|*.png;*.jpg;*.gif|PNG files(*.png)|*.png"
        << "Android Image files (*.png *.jpg *.gif);;PNG files (*.png)";
    QTest::newRow("name without patterns") << "All|*.*" << "All (*.*)";
}

void TestDialogs::fileFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(qtFileFilter(filter), expected);
}

void TestDialogs::selectFolderRemembers()
{
    // starts collects the start folder of every request; answer is read anew at each call.
    QStringList starts;
    QStringList answer;
    uiHooks().fileDialog = [&](QWidget *, const TFileDialogRequest &request) {
        starts.append(request.folder);
        return answer;
    };
    // "unchanged" shows that the first call overwrites result rather than keeping it.
    QString result = "unchanged";
    answer = {"/data/sdk"};
    QVERIFY(SelectFolder("SDK", QString(), result));
    QCOMPARE(result, QStringLiteral("/data/sdk"));
    answer = {};
    // A cancel returns false and empties result, unlike SelectPicture below, which keeps its
    // initial path.
    QVERIFY(!SelectFolder("SDK", QString(), result));
    QCOMPARE(result, QString());
    QVERIFY(!SelectFolder("SDK", QString(), result));
    // Start folders traced: empty on the first call, the folder chosen before on the second, and
    // empty again on the call after the cancel.
    QCOMPARE(starts, QStringList({QString(), "/data/sdk", QString()}));
    uiHooks().fileDialog = nullptr;
}

void TestDialogs::selectPictureKeepsInitialOnCancel()
{
    // Every file request is answered as cancelled.
    uiHooks().fileDialog = [](QWidget *, const TFileDialogRequest &) { return QStringList(); };
    QString result;
    // Returns false and leaves result equal to the initial path.
    QVERIFY(!SelectPicture("/pictures/a.png", "PNG files(*.png)|*.png", nullptr, result));
    QCOMPARE(result, QStringLiteral("/pictures/a.png"));
    // The multi-file picker returns an empty list when cancelled.
    QVERIFY(SelectFiles("/pictures", "PNG files(*.png)|*.png", nullptr).isEmpty());
    uiHooks().fileDialog = nullptr;
}

void TestDialogs::selectColor_data()
{
    QTest::addColumn<QColor>("answer"); // invalid: cancelled
    QTest::addColumn<qint32>("expected");
    // Colours are Windows values 0x00BBGGRR: the dialog sees red 0x11, green 0x22, blue 0x33.
    QTest::newRow("chosen") << QColor(0xAA, 0xBB, 0xCC) << qint32(0xCCBBAA);
    // An invalid colour from the hook means a cancel, so the starting value comes back unchanged.
    QTest::newRow("cancelled") << QColor() << qint32(0x332211);
}

void TestDialogs::selectColor()
{
    QFETCH(QColor, answer);
    QFETCH(qint32, expected);
    QColor shown;
    // Records the colour the picker is opened with; answer is the row's reply.
    uiHooks().colorDialog = [&](QWidget *, const QColor &initial) {
        shown = initial;
        return answer;
    };
    QCOMPARE(SelectColor(0x332211, nullptr), expected);
    // Both rows check that the starting value reached the hook unpacked into a QColor.
    QCOMPARE(shown, QColor(0x11, 0x22, 0x33));
    uiHooks().colorDialog = nullptr;
}

// QTEST_MAIN supplies main with an application object and runs the slots; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"

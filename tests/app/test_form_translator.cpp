/*
 * Qt Test checks for the form translator: lines of the form Object.Property=Value are applied to
 * the widgets of a form, found by object name regardless of letter case. TranslateForm reads the
 * same text from a UTF-16 file in the Language folder under the application folder.
 */
#include "app/paths.h"
#include "dialogs/form_translator.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

class TestFormTranslator : public QObject
{
    Q_OBJECT

private slots:
    void translate();
    void fromFile();
};

void TestFormTranslator::translate()
{
    QWidget window;
    window.setObjectName("frmMain");
    auto *label = new QLabel(&window);
    label->setObjectName("lblTitle");
    auto *button = new QPushButton(&window);
    button->setObjectName("btnOk");
    auto *combo = new QComboBox(&window);
    combo->setObjectName("cbxKind");
    combo->addItems({"old"});
    auto *list = new QListWidget(&window);
    list->setObjectName("lstPages");
    auto *memo = new QPlainTextEdit(&window);
    memo->setObjectName("mmoNotes");
    auto *spin = new QSpinBox(&window);
    spin->setObjectName("spnCount");
    spin->setMaximum(1000);
    auto *dotted = new QLabel(&window);
    dotted->setObjectName("a.b");

    // The first = splits the name from the value, \= gives a literal =, || separates lines or list
    // items, and quotes keep || inside one item. Unknown objects, lines without = and values that
    // do not fit a property, like "many" for maximum, are skipped. The object named a.b is reached
    // only by the line that escapes its dot.
    const QString content = QStringLiteral(
        "FRMMAIN.Caption=Main title\r\n"
        "LBLTITLE.Caption=One||Two\r\n"
        "btnOk.Caption=x=y\r\n"
        "btnOk.Hint=Press \\= here\r\n"
        "cbxKind.Items=One||Two||\"Th||ree\"\r\n"
        "lstPages.Items=a||b\r\n"
        "mmoNotes.Lines=l1||l2\r\n"
        "spnCount.value=42\r\n"
        "spnCount.maximum=many\r\n"
        "a.b.Caption=nothing\r\n"
        "a\\\\.b.Caption=dotted\r\n"
        "missing.Caption=ignored\r\n"
        "no assignment here\r\n");
    QVERIFY(TranslateFormFromText(&window, content));
    QCOMPARE(window.windowTitle(), QStringLiteral("Main title"));
    QCOMPARE(label->text(), QStringLiteral("One\nTwo"));
    QCOMPARE(button->text(), QStringLiteral("x=y"));
    QCOMPARE(button->toolTip(), QStringLiteral("Press = here"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("Th||ree"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(memo->toPlainText(), QStringLiteral("l1\nl2"));
    QCOMPARE(spin->value(), 42);
    QCOMPARE(spin->maximum(), 1000);
    QCOMPARE(dotted->text(), QStringLiteral("dotted"));

    // After both lines the title is the second value, so a line whose object name before the dot
    // is empty addresses the form itself.
    TranslateFormFromText(&window, QStringLiteral("Caption=Hello\r\n.Caption=ignored-or-self\r\n"));
    QCOMPARE(window.windowTitle(), QStringLiteral("ignored-or-self"));
}

void TestFormTranslator::fromFile()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Language"));
    QFile file(dir.filePath("Language/uTest.lng"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("Caption=Über\r\n");
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.close();
    // Relative language file names resolve under this folder.
    setApplicationFolder(dir.path());
    QWidget window;
    window.setWindowTitle("design");
    window.setProperty("languageUnit", "uMissing");
    // An empty name with a languageUnit naming no file still returns true and leaves the title as
    // designed.
    QVERIFY(TranslateForm(&window, QString()));
    QCOMPARE(window.windowTitle(), QStringLiteral("design"));
    QVERIFY(TranslateForm(&window, "uTest.lng"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Über"));
    setApplicationFolder(QString());
}

// QTEST_MAIN provides the QApplication that the widgets need.
QTEST_MAIN(TestFormTranslator)
#include "test_form_translator.moc"

// What a screen reader hears: every interactive control of the main window and of each
// dialog has a name (its own, its label's through a buddy, or its caption); the page list
// says which page is which and the canvas says what is selected.
#include "app/language.h"
#include "app/paths.h"
#include "canvas_editor.h"
#include "dialogs/frm_config.h"
#include "dialogs/frm_publish.h"
#include "dialogs/frm_set_android_sdk.h"
#include "dialogs/input_string.h"
#include "editor/local_web_server.h"
#include "editor/web_publish_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool interactive(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
           || qobject_cast<const QGraphicsView *>(widget);
}

// Controls inside another control (a combo box's line edit, a scroll bar of a view, a spin
// box's editor) are announced by their owner.
bool ownedByControl(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *parent = widget->parentWidget(); parent && parent != root; parent = parent->parentWidget()) {
        if (interactive(parent))
            return true;
    }
    return false;
}

// "class objectName" of every interactive control under root that a screen reader cannot name.
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Qt's own helpers (the menu bar's overflow arrow) are named by Qt.
        if (!interactive(widget) || ownedByControl(widget, root) || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QAbstractSlider *>(widget) && widget->parentWidget()
            && widget->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
            continue; // scroll bars of scroll areas
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            unnamed.append(QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()),
                                                        widget->objectName()));
    }
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlHasAName();
    void pageListAndCanvasSayWhatIsThere();
};

void TestAccessibility::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    QAccessible::setActive(true);
}

void TestAccessibility::everyControlHasAName()
{
    Editor editor;
    QStringList unnamed = unnamedControls(&editor.window);
    TfrmConfig config(&editor.user);
    unnamed += unnamedControls(&config);
    TfrmPublish publish(&editor.user);
    unnamed += unnamedControls(&publish);
    TfrmSetAndroidSDK sdk(&editor.user);
    unnamed += unnamedControls(&sdk);
    TfrmInputString input;
    unnamed += unnamedControls(&input);
    TLocalWebServer server;
    TWebPublishDialog web({}, &editor.user, &server, nullptr);
    unnamed += unnamedControls(&web);
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("%1 without a name:\n").arg(unnamed.size())
                                           + unnamed.join(u'\n')));
}

void TestAccessibility::pageListAndCanvasSayWhatIsThere()
{
    Editor editor(3);
    // A page in the list: its name and its place.
    QListView *list = editor.get<QListView>("iemFiles");
    const QString second = list->model()->index(1, 0).data(Qt::AccessibleTextRole).toString();
    QVERIFY2(second.contains(editor.pages()->page(1)->pageName()) && second.contains(QStringLiteral("2 of 3")),
             qPrintable(second));
    const QString first = list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    QVERIFY2(first.contains(QStringLiteral("home page")), qPrintable(first));

    // The canvas: the selected item's kind, words, position and size.
    editor.showPage(0);
    TItemInfo *text = editor.draw("btnAddText", {100, 80}, {579, 129});
    itemCast<TTextItemInfo>(text)->Settext(QStringLiteral("Open Tuesday to Saturday, 10 to 17."));
    editor.key(Qt::Key_Escape);
    editor.click(120, 90);
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(editor.canvas());
    QVERIFY(canvas);
    const QString said = canvas->text(QAccessible::Description);
    QVERIFY2(said.startsWith(QStringLiteral("Text 'Open Tuesday")) && said.contains(QStringLiteral("100, 80, 480 × 50")),
             qPrintable(said));
    editor.key(Qt::Key_Escape);
    QVERIFY2(canvas->text(QAccessible::Description).contains(QStringLiteral("nothing selected")),
             qPrintable(canvas->text(QAccessible::Description)));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"

#pragma once
// A main window driven as a user does: a named showcase with empty pages of 640 x 400, at
// 100 % and without snapping (tests of fitting and snapping switch them on), message boxes
// answered from a queue. Shared by the canvas's GUI tests.
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/item_info_list.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "editor/canvas_object.h"
#include "editor/main_window.h"
#include "editor/page_canvas.h"

#include <QAction>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

struct Answers
{
    QList<QMessageBox::StandardButton> boxes;
    QStringList boxTexts;

    Answers()
    {
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon, const QString &text,
                                      QMessageBox::StandardButtons buttons) {
            boxTexts.append(text);
            if (!boxes.isEmpty())
                return boxes.takeFirst();
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        };
    }
    ~Answers() { uiHooks() = TUiHooks(); }
};

// A window with a named showcase and one empty page, shown at 1280 x 720 pages.
struct Editor
{
    QTemporaryDir home;
    Answers answers;
    TUser user{home.filePath("UserConfig")};
    TfrmMain window{&user};

    Editor(int pages = 1)
    {
        user.SetpageWidth(640);
        user.SetpageHeight(400);
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        user.SetApplicationName("Canvas");
        window.updateUIState();
        for (int i = 0; i < pages; ++i)
            window.actAddEmptyPage->trigger();
        // The gestures below count screen pixels as page pixels, and no snapping pulls them;
        // the tests of fitting and snapping switch them on themselves.
        canvas()->setZoom(100);
        canvas()->setSnapOptions(TSnapOptions{false, false, false, 20});
    }
    template<class T = QWidget>
    T *get(const char *name) const
    {
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    TPageCanvas *canvas() const { return window.canvas(); }
    QWidget *viewport() const { return canvas()->viewport(); }
    TPageListModel *pages() const { return window.pageList(); }
    TImageInfo *page() const { return window.selectedPage(); }
    TItemInfoList &items() const { return page()->itemInfoList(); }
    QPoint at(int x, int y) const { return canvas()->viewportPosOf(QPointF(x + 0.5, y + 0.5)); }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, to);
    }
    // Draws with an add tool from one page pixel to another; returns the new item.
    TItemInfo *draw(const char *tool, QPoint from, QPoint to)
    {
        QTest::mouseClick(get(tool), Qt::LeftButton);
        drag(at(from.x(), from.y()), at(to.x(), to.y()));
        return items().item(items().Count() - 1);
    }
    void click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, at(x, y));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(viewport(), Qt::Key(key), modifiers);
    }
    // Clicks a page's thumbnail, as a user picks the page to edit.
    void showPage(int row)
    {
        auto *list = window.findChild<QListView *>(QStringLiteral("iemFiles"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(pages()->index(row, 0)).center());
    }
    TCanvasObject *objectOf(const TItemInfo *item) const { return canvas()->object(item->objectId()); }
    QList<int> selectedPositions() const
    {
        QList<int> positions;
        for (int handle : canvas()->selectedObjects())
            positions.append(items().indexOfId(handle));
        return positions;
    }
    // The project file as Save writes it.
    QByteArray saved() const
    {
        const QString path = home.filePath("saved.xml");
        if (!saveProject(path, pages()->pages(), user))
            return QByteArray("save failed");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QUndoStack *stack() const { return window.undoStack(); }
    QString undoText() const { return window.findChild<QAction *>("actUndo")->text(); }
};


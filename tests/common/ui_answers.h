#pragma once

#include "dialogs/ui_hooks.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// Answers message boxes and file dialogs from queues and records what was asked and what
// was opened through the shell. Unqueued boxes answer OK, or Cancel when OK is not offered.
struct Answers
{
    QList<QMessageBox::StandardButton> boxes;
    QList<QStringList> files;
    QStringList boxTexts;
    QList<QMessageBox::Icon> boxIcons;
    QList<TFileDialogRequest> requests;
    QStringList opened;

    Answers()
    {
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon icon, const QString &text,
                                      QMessageBox::StandardButtons buttons) {
            boxTexts.append(text);
            boxIcons.append(icon);
            if (!boxes.isEmpty())
                return boxes.takeFirst();
            return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
        };
        uiHooks().fileDialog = [this](QWidget *, const TFileDialogRequest &request) {
            requests.append(request);
            return files.isEmpty() ? QStringList() : files.takeFirst();
        };
        uiHooks().openDocument = [this](const QString &document) { opened.append(document); };
    }
    ~Answers() { uiHooks() = TUiHooks(); }
};

// Runs body on the next modal widget of type T once it is shown. The widget is closed
// afterwards if body left it open (a failed check), so a failure cannot hang the test.
template<class T>
void whenModal(std::function<void(T *)> body)
{
    QTimer::singleShot(0, [body] {
        T *modal = nullptr;
        for (int i = 0; i < 500 && !modal; ++i) {
            modal = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!modal)
                QTest::qWait(10);
        }
        if (!modal) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            QFAIL("the expected dialog did not open");
        }
        const QPointer<T> guard(modal);
        QTimer::singleShot(0, [guard] {
            if (guard && guard->isVisible())
                guard->close();
        });
        body(modal);
    });
}

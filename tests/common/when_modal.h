#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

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

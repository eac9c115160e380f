#include <QtTest>
class TestApp : public QObject { Q_OBJECT private slots: void dummy() {} };
QTEST_GUILESS_MAIN(TestApp)
#include "test_app.moc"

#include <QTest>

#include "app/main_frame.h"

class TestMainFrame : public QObject {
  Q_OBJECT
private slots:
  void showsTitledWindow() {
    CMainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Kelvor 2"));
  }
};

QTEST_MAIN(TestMainFrame)
#include "qtest_main_frame.moc"

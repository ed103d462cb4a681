#include "app/shell/PlatformHelper.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtTest/QtTest>

// The service run has only a core application; the facade is published there
// too, and its clipboard operations must not take the process down.
class TestPlatformHelperHeadless : public QObject
{
    Q_OBJECT

private slots:
    void clipboardWithoutGuiApplication();
};

void TestPlatformHelperHeadless::clipboardWithoutGuiApplication()
{
    QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
    PlatformHelper* helper = PlatformHelper::instance();
    const char* warning = "[PLTFRM] no clipboard without a GUI application";
    QTest::ignoreMessage(QtWarningMsg, warning);
    helper->copyText(QStringLiteral("text"));
    QTest::ignoreMessage(QtWarningMsg, warning);
    helper->shareText(QStringLiteral("text"));
    QTest::ignoreMessage(QtWarningMsg, warning);
    helper->copyImage(QImage(1, 1, QImage::Format_ARGB32));
}

QTEST_GUILESS_MAIN(TestPlatformHelperHeadless)
#include "tst_platformhelper_headless.moc"

// ProductsJsHelper against a small product script in a test module "qml":
// the wrapper made at first use, folder lists, calls from another thread
// (which must not make it there), and a missing wrapper type.
#include "devices/products/ProductsJsHelper.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QThread>
#include <QtQml/QQmlEngine>
#include <QtTest/QtTest>

class TstProductsJsHelper : public QObject
{
    Q_OBJECT

private slots:
    void folderList();
    void callFromAnotherThread();
    void withoutWrapperEverythingIsEmpty();
};

namespace {

void useTestModule(QQmlEngine& engine)
{
    engine.addImportPath(tcSourceFile(TEST_QML_IMPORT_PATH));
}

} // namespace

void TstProductsJsHelper::folderList()
{
    QQmlEngine engine;
    useTestModule(engine);
    const qsizetype childrenBefore = engine.children().size();
    ProductsJsHelper helper(&engine);
    // Nothing is made until it is asked for, and then once.
    QCOMPARE(engine.children().size(), childrenBefore);
    QObject* const wrapper = helper.wrapper();
    QVERIFY(wrapper);
    QCOMPARE(helper.wrapper(), wrapper);
    QCOMPARE(engine.children().size(), childrenBefore + 1);

    // An id twice gives one entry; empty folders and unknown ids give none.
    const QVariantMap folders =
        helper.getIncludedFirmwareFolderList({0xA042, 0xA389, 0x1234, 0xA381, 0xA042});
    const QVariantMap expected{{QStringLiteral("41026"), "qrc:/kxdirect-firmware/MPPT/"},
                               {QStringLiteral("41857"), "qrc:/kxdirect-firmware/Charger/"}};
    QCOMPARE(folders, expected);
    QCOMPARE(helper.callQmlFunction("echo", QStringLiteral("x")).toString(), QStringLiteral("x"));
    QCOMPARE(helper.callQmlFunction("ping").toString(), QStringLiteral("pong"));
}

void TstProductsJsHelper::callFromAnotherThread()
{
    QQmlEngine engine;
    useTestModule(engine);
    ProductsJsHelper helper(&engine);

    // The worker blocks while the calls run here, on the engine's thread; the
    // first of them makes the wrapper here too.
    QVariantMap folders;
    QVariant echoed;
    QThread* wrapperThread = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        echoed = helper.callQmlFunction("echo", QStringLiteral("x"));
        QMetaObject::invokeMethod(&helper, "getIncludedFirmwareFolderList",
                                  Qt::BlockingQueuedConnection, Q_RETURN_ARG(QVariantMap, folders),
                                  Q_ARG(QList<quint16>, QList<quint16>{0xA042}));
        QMetaObject::invokeMethod(
            &helper, [&] { wrapperThread = helper.wrapper()->thread(); },
            Qt::BlockingQueuedConnection);
    }));
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 5000);
    QCOMPARE(echoed.toString(), QStringLiteral("x"));
    QCOMPARE(folders.value(QStringLiteral("41026")).toString(),
             QStringLiteral("qrc:/kxdirect-firmware/MPPT/"));
    QCOMPARE(wrapperThread, QThread::currentThread());
    QCOMPARE(helper.wrapper()->property("calls").toInt(), 1);
}

void TstProductsJsHelper::withoutWrapperEverythingIsEmpty()
{
    QQmlEngine engine; // no module "qml" on the import path
    QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("QmlProductsWrapper not created")));
    ProductsJsHelper helper(&engine);
    QVERIFY(!helper.wrapper());
    QVERIFY(!helper.callQmlFunction("getProductDetails", 0xA042).isValid());
    QVERIFY(!helper.getProductDetails(0xA042).isValid());
    QVERIFY(helper.getIncludedFirmwareFolderList({0xA042}).isEmpty());
}

QTEST_MAIN(TstProductsJsHelper)
#include "tst_productsjshelper.moc"

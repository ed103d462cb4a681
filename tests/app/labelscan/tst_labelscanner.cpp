#include "app/labelscan/LabelScanner.h"
#include "app/labelscan/ProductLabel.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoFrameFormat>
#include <QtMultimedia/QVideoSink>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstring>

namespace {

const QString kLabel = QStringLiteral("SN:HQ2215ABCDE;PIN:123456;PID:A06C;MAC:c0:3b:41:22:10:ff");

// A code as a camera might see it: dark modules on a light label, off centre
// on a grey background.
QImage pictureOf(const QString& text, int side = 240)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(2);
    const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), side, side);
    QImage code(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, matrix.get(x, y) ? qRgb(20, 20, 20) : qRgb(235, 235, 235));
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(QColor(120, 120, 120));
    QPainter painter(&picture);
    painter.fillRect(QRect(90, 60, side + 80, side + 40), QColor(235, 235, 235));
    painter.drawImage(130, 80, code);
    return picture;
}

QVideoFrame frameOf(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y),
                    static_cast<size_t>(argb.width()) * 4);
    frame.unmap();
    return frame;
}

} // namespace

class TstLabelScanner : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void stillPictureThroughTheSink();
    void reportsOnlyWhileProcessing();
    void decodesWhileTheGlobalPoolIsTaken();
};

void TstLabelScanner::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("mac");

    QTest::newRow("full") << kLabel << true << "HQ2215ABCDE" << 0xA06C << "C0:3B:41:22:10:FF";
    QTest::newRow("lines, any order")
        << "PIN: 654321\r\nMAC:C0-3B-41-22-10-FF\nPID:0xa06c\nSN: HQ90000X" << true << "HQ90000X"
        << 0xA06C << "C0:3B:41:22:10:FF";
    QTest::newRow("serial and pin only")
        << "SN:HQ123456;PIN:000001" << true << "HQ123456" << 0 << "";
    QTest::newRow("unknown key kept aside")
        << "SN:HQ123456;PIN:000001;V:2" << true << "HQ123456" << 0 << "";
    QTest::newRow("no pin") << "SN:HQ123456" << false << "" << 0 << "";
    QTest::newRow("short pin") << "SN:HQ123456;PIN:12345" << false << "" << 0 << "";
    QTest::newRow("serial with metacharacters")
        << "SN:HQ12|.*;PIN:123456" << false << "" << 0 << "";
    QTest::newRow("serial twice") << "SN:HQ123456;SN:HQ654321;PIN:123456" << false << "" << 0 << "";
    QTest::newRow("pid zero") << "SN:HQ123456;PIN:123456;PID:0" << false << "" << 0 << "";
    QTest::newRow("pid too long") << "SN:HQ123456;PIN:123456;PID:1A06C" << false << "" << 0 << "";
    QTest::newRow("mac short") << "SN:HQ123456;PIN:123456;MAC:C0:3B:41:22:10" << false << "" << 0
                               << "";
    QTest::newRow("field without key") << "SN:HQ123456;PIN:123456;:x" << false << "" << 0 << "";
    QTest::newRow("plain web address")
        << "https://example.invalid/p?sn=HQ123456" << false << "" << 0 << "";
    QTest::newRow("too long") << "SN:HQ123456;PIN:123456;" + QString(600, QLatin1Char(';')) << false
                              << "" << 0 << "";
    QTest::newRow("empty") << "" << false << "" << 0 << "";
}

void TstLabelScanner::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto label = ProductLabel::parse(text);
    QCOMPARE(label.has_value(), valid);
    if (!valid)
        return;
    QFETCH(QString, serial);
    QFETCH(int, productId);
    QFETCH(QString, mac);
    QCOMPARE(label->serial, serial);
    QCOMPARE(label->productId, productId);
    QCOMPARE(label->bleMac, mac);
    const QVariantMap map = label->toVariantMap();
    // The view takes the MAC's length and converts the product id.
    QVERIFY(map.contains(QStringLiteral("bleMac")));
    QCOMPARE(map.value(QStringLiteral("productId")).toString(),
             productId ? QString::number(productId) : QString());
}

void TstLabelScanner::stillPictureThroughTheSink()
{
    QCOMPARE(LabelScanner::decodeImage(pictureOf(kLabel)), std::optional<QString>(kLabel));
    QVERIFY(!LabelScanner::decodeImage(QImage(640, 480, QImage::Format_RGB32)).has_value());

    QVideoSink sink;
    LabelScanner scanner;
    QSignalSpy results(&scanner, &LabelScanner::scanResult);
    scanner.setVideoSink(&sink);
    scanner.processFrames(true);
    const QVideoFrame frame = frameOf(pictureOf(kLabel));
    sink.setVideoFrame(frame);
    QVERIFY(results.wait(5000));
    const QVariantMap result = results.at(0).at(0).toMap();
    QCOMPARE(result.value(QStringLiteral("serial")).toString(), QStringLiteral("HQ2215ABCDE"));
    QCOMPARE(result.value(QStringLiteral("pin")).toString(), QStringLiteral("123456"));
    QCOMPARE(result.value(QStringLiteral("productId")).toInt(), 0xA06C);
    QCOMPARE(result.value(QStringLiteral("bleMac")).toString(),
             QStringLiteral("C0:3B:41:22:10:FF"));

    // The same label held in front of the camera is reported once.
    for (int i = 0; i < 5; ++i) {
        sink.setVideoFrame(frameOf(pictureOf(kLabel)));
        QTest::qWait(50);
    }
    QTest::qWait(300);
    QCOMPARE(results.count(), 1);
}

void TstLabelScanner::reportsOnlyWhileProcessing()
{
    LabelScanner scanner;
    QSignalSpy results(&scanner, &LabelScanner::scanResult);
    scanner.injectLabelText(kLabel);
    QCOMPARE(results.count(), 0);
    scanner.processFrames(true);
    scanner.injectLabelText(QStringLiteral("SN:HQ123456"));
    QCOMPARE(results.count(), 0);
    scanner.injectLabelText(kLabel);
    scanner.injectLabelText(kLabel);
    QCOMPARE(results.count(), 1);
    // After a pause the label is new again: the view decides about it.
    scanner.processFrames(false);
    scanner.processFrames(true);
    scanner.injectLabelText(kLabel);
    QCOMPARE(results.count(), 2);

    QSignalSpy permission(&scanner, &LabelScanner::cameraPermissionChanged);
    scanner.requestCameraPermission();
    QCOMPARE(permission.count(), 0);
    QVERIFY(permission.wait(2000));
}

// The global pool is what the GUI thread's raster fills wait for; a decode
// must neither wait behind that pool's work nor take its threads.
void TstLabelScanner::decodesWhileTheGlobalPoolIsTaken()
{
    // Drawn before the pool is taken: its fills are the raster engine's.
    const QVideoFrame frame = frameOf(pictureOf(kLabel));
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore held;
    QSemaphore taken;
    pool->start([&] {
        taken.release();
        held.acquire();
    });
    taken.acquire();
    const auto release = qScopeGuard([&] {
        held.release();
        pool->waitForDone();
        pool->setMaxThreadCount(poolThreads);
    });

    QVideoSink sink;
    LabelScanner scanner;
    QSignalSpy results(&scanner, &LabelScanner::scanResult);
    scanner.setVideoSink(&sink);
    scanner.processFrames(true);
    sink.setVideoFrame(frame);
    QVERIFY(results.wait(5000));
    QCOMPARE(results.at(0).at(0).toMap().value(QStringLiteral("serial")).toString(),
             QStringLiteral("HQ2215ABCDE"));
}

QTEST_MAIN(TstLabelScanner)
#include "tst_labelscanner.moc"

#include "app/labelscan/LabelScanner.h"

#include "app/labelscan/ProductLabel.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>
#include <QtQml/QQmlEngine>

#include <ZXing/ReadBarcode.h>

namespace {

Q_LOGGING_CATEGORY(lcLabelScan, "kx.app.labelscan")

// Camera frames are large; a label's code needs far fewer pixels.
constexpr int kMaxDecodeSide = 1280;

} // namespace

LabelScanner::LabelScanner(QObject* parent) : QObject(parent)
{
    connect(&mDecoding, &QFutureWatcher<std::optional<QString>>::finished, this,
            &LabelScanner::onDecoded);
}

LabelScanner::~LabelScanner()
{
    mDecoding.waitForFinished();
}

void LabelScanner::registerQmlType()
{
    qmlRegisterType<LabelScanner>("com.tamselo.tamselo_connect", 1, 0, "LabelScanner");
}

QObject* LabelScanner::videoSink() const
{
    return mSink.data();
}

void LabelScanner::setVideoSink(QObject* sink)
{
    auto* videoSink = qobject_cast<QVideoSink*>(sink);
    if (videoSink == mSink)
        return;
    if (mSink)
        disconnect(mSink, nullptr, this, nullptr);
    mSink = videoSink;
    if (mSink)
        connect(mSink, &QVideoSink::videoFrameChanged, this, &LabelScanner::onFrame);
    emit videoSinkChanged();
}

void LabelScanner::requestCameraPermission()
{
    // Answered later, as a platform's permission dialog would be.
    QTimer::singleShot(0, this, [this] {
        const bool camera = !QMediaDevices::videoInputs().isEmpty();
        qCInfo(lcLabelScan) << "[LBLSCN] camera available:" << camera;
        emit cameraPermissionChanged(camera);
    });
}

void LabelScanner::processFrames(bool on)
{
    if (on == mProcessing)
        return;
    mProcessing = on;
    // A label still in front of the camera after a pause counts as new again:
    // the view decides whether its product is already in the batch.
    mLastText.clear();
    emit processingChanged();
}

void LabelScanner::injectLabelText(const QString& text)
{
    takeText(text);
}

std::optional<QString> LabelScanner::decodeImage(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage gray = image;
    if (gray.width() > kMaxDecodeSide || gray.height() > kMaxDecodeSide)
        gray = gray.scaled(kMaxDecodeSide, kMaxDecodeSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    gray = gray.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

void LabelScanner::onFrame(const QVideoFrame& frame)
{
    if (!mProcessing || mDecoding.isRunning() || !frame.isValid())
        return;
    // The picture is taken here, on the thread that owns the frame.
    QImage image = frame.toImage();
    if (image.isNull())
        return;
    mDecoding.setFuture(QtConcurrent::run(&LabelScanner::decodeImage, std::move(image)));
}

void LabelScanner::onDecoded()
{
    const std::optional<QString> text = mDecoding.result();
    if (text)
        takeText(*text);
}

void LabelScanner::takeText(const QString& text)
{
    // A label stays in view for many frames: it is reported once.
    if (!mProcessing || text == mLastText)
        return;
    mLastText = text;
    const std::optional<ProductLabel> label = ProductLabel::parse(text);
    if (!label) {
        qCInfo(lcLabelScan) << "[LBLSCN] code read is no product label";
        return;
    }
    qCInfo(lcLabelScan) << "[LBLSCN] label read, serial" << label->serial;
    emit scanResult(label->toVariantMap());
}

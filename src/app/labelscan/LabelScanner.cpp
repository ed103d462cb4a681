/*
 * Takes frames from a video sink, decodes them one at a time on a worker thread and emits
 * scanResult for each newly seen product label. A frame passes through onFrame(), decodeImage() on
 * the pool, onDecoded() and takeText(); injected text joins at the last step. The camera plugin is
 * loaded at the first call that needs it.
 */
#include "app/labelscan/LabelScanner.h"

#include "app/labelscan/LabelCamera.h"
#include "app/labelscan/ProductLabel.h"
#include "platform/plugins/OwnPlugin.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtQml/QQmlEngine>

namespace {

Q_LOGGING_CATEGORY(lcLabelScan, "kx.app.labelscan")

const char* const kCameraPlugin = "labelscan/kx_labelcamera";

} // namespace

LabelScanner::LabelScanner(QObject* parent) : QObject(parent)
{
    mDecoder.setMaxThreadCount(1);
    mDecoder.setObjectName(QStringLiteral("LabelDecoder"));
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

const LabelCamera* LabelScanner::camera()
{
    // Loaded once per process, and a failure is kept too: later calls return null without another
    // try. The initialisation of a local static is thread-safe, which matters as decodeImage()
    // comes here from the worker.
    static const LabelCamera* const loaded = [] {
        QString error;
        auto* camera = qobject_cast<LabelCamera*>(OwnPlugin::load(kCameraPlugin, &error));
        if (!camera)
            qCWarning(lcLabelScan) << "[LBLSCN] no camera plugin:" << error;
        return camera;
    }();
    return loaded;
}

QObject* LabelScanner::videoSink() const
{
    return mSink.data();
}

void LabelScanner::setVideoSink(QObject* sink)
{
    if (sink == mSink)
        return;
    QObject::disconnect(mFrames);
    mSink = nullptr;
    if (sink) {
        if (const LabelCamera* frames = camera()) {
            // Frames that arrive during a decode are dropped, not queued, so a running future is
            // never replaced. At 30 frames a second and 80 ms a decode, those at 33 and 67 ms are
            // skipped and the one at 100 ms is taken.
            mFrames = frames->followFrames(
                sink, this, [this] { return mProcessing && !mDecoding.isRunning(); },
                [this](QImage image) { onFrame(std::move(image)); });
            // Anything but a video sink reads as none.
            if (mFrames)
                mSink = sink;
        }
    }
    emit videoSinkChanged();
}

void LabelScanner::requestCameraPermission()
{
    // Answered later, as a platform's permission dialog would be.
    QTimer::singleShot(0, this, [this] {
        const LabelCamera* frames = camera();
        const bool available = frames && frames->hasCamera();
        qCInfo(lcLabelScan) << "[LBLSCN] camera available:" << available;
        emit cameraPermissionChanged(available);
    });
}

void LabelScanner::processFrames(bool on)
{
    // Repeating the current state must not reach the clear below, or the label in view would be
    // reported again.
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
    const LabelCamera* reader = camera();
    if (!reader)
        return std::nullopt;
    return reader->decodeImage(image);
}

void LabelScanner::onFrame(QImage image)
{
    mDecoding.setFuture(QtConcurrent::run(&mDecoder, &LabelScanner::decodeImage, std::move(image)));
}

void LabelScanner::onDecoded()
{
    // A picture without a code leaves mLastText alone, so one blurred frame does not make the same
    // label new.
    const std::optional<QString> text = mDecoding.result();
    if (text)
        takeText(*text);
}

void LabelScanner::takeText(const QString& text)
{
    // A label stays in view for many frames: it is reported once.
    if (!mProcessing || text == mLastText)
        return;
    // Kept before parsing, so a foreign code held in view is logged once. Only the latest text
    // counts: A, A, B, A gives three reports. The check above also drops a decode that ends after
    // processing was switched off.
    mLastText = text;
    const std::optional<ProductLabel> label = ProductLabel::parse(text);
    if (!label) {
        qCInfo(lcLabelScan) << "[LBLSCN] code read is no product label";
        return;
    }
    qCInfo(lcLabelScan) << "[LBLSCN] label read, serial" << label->serial;
    emit scanResult(label->toVariantMap());
}

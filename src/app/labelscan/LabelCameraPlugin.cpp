/*
 * Turns a video sink's frames into pictures and reads QR or Data Matrix codes out of pictures. The
 * two halves meet only in the caller: followFrames() hands pictures out, and decodeImage() works
 * on nothing but its argument, so it can run on another thread.
 */
#include "app/labelscan/LabelCameraPlugin.h"

#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>

#include <ZXing/ReadBarcode.h>

namespace {

// Camera frames are large; a label's code needs far fewer pixels.
constexpr int kMaxDecodeSide = 1280;

} // namespace

bool LabelCameraPlugin::hasCamera() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QMetaObject::Connection LabelCameraPlugin::followFrames(QObject* sink, QObject* context,
                                                        std::function<bool()> wanted,
                                                        std::function<void(QImage)> take) const
{
    auto* videoSink = qobject_cast<QVideoSink*>(sink);
    if (!videoSink)
        return {};
    return QObject::connect(
        videoSink, &QVideoSink::videoFrameChanged, context,
        [wanted = std::move(wanted), take = std::move(take)](const QVideoFrame& frame) {
            // Asked before the conversion, so a frame nobody wants never costs a toImage().
            if (!wanted() || !frame.isValid())
                return;
            // The picture is taken here, on the thread
            // that owns the frame.
            QImage image = frame.toImage();
            if (!image.isNull())
                take(std::move(image));
        });
}

std::optional<QString> LabelCameraPlugin::decodeImage(const QImage& image) const
{
    if (image.isNull())
        return std::nullopt;
    QImage gray = image;
    // The longer side is brought down to the limit and the shape kept: 1920x1080 becomes 1280x720,
    // while 1000x800 is left as it is.
    if (gray.width() > kMaxDecodeSide || gray.height() > kMaxDecodeSide)
        gray = gray.scaled(kMaxDecodeSide, kMaxDecodeSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    gray = gray.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the pixels of `gray`, which must stay alive and unchanged until
    // ReadBarcode() returns. The stride is passed because QImage pads rows to four bytes: a row
    // 1001 pixels wide takes 1004.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

#pragma once

#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <optional>

class LabelCamera;

// Reads product labels from the frames of a camera picture for the label scan
// view: the view hands it the video sink of its picture and switches the
// reading on and off; each new label read is reported once. Frames are decoded
// off the GUI thread on a thread of the scanner's own, one at a time; frames
// that arrive meanwhile are skipped.
class LabelScanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)

public:
    explicit LabelScanner(QObject* parent = nullptr);
    ~LabelScanner() override;

    static void registerQmlType();

    QObject* videoSink() const;
    void setVideoSink(QObject* sink);
    bool processing() const { return mProcessing; }

    // A desktop asks no permission; the answer tells whether a camera is there.
    Q_INVOKABLE void requestCameraPermission();
    Q_INVOKABLE void processFrames(bool on);
    // Takes a label's code text as if it had just been read from a frame
    // (tests, and codes typed in by hand): the same checks, the same report.
    Q_INVOKABLE void injectLabelText(const QString& text);

    // The text of the first code found in a picture; none without the
    // camera plugin.
    static std::optional<QString> decodeImage(const QImage& image);

signals:
    void videoSinkChanged();
    void processingChanged();
    void cameraPermissionChanged(bool granted);
    void scanResult(const QVariantMap& result);

private:
    // Loaded once, on first use; null (and said once) when it is missing.
    static const LabelCamera* camera();

    void onFrame(QImage image);
    void onDecoded();
    void takeText(const QString& text);

    QPointer<QObject> mSink;
    QMetaObject::Connection mFrames;
    // The decodes' own thread: a frame on the global pool could hold up a
    // paint of the GUI thread, whose raster fills wait for that pool.
    QThreadPool mDecoder;
    QFutureWatcher<std::optional<QString>> mDecoding;
    QString mLastText;
    bool mProcessing = false;
};

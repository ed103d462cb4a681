#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QtPlugin>
#include <QtGui/QImage>

#include <functional>
#include <optional>

class QObject;

// The camera side of the label scanner: a video sink's frames and the code
// reader. It is a plugin of its own, loaded when a scan view first needs it:
// its libraries (the multimedia module with its audio stack, and the code
// reader) were mapped and bound at every start, for a view few users open.
class LabelCamera
{
public:
    virtual ~LabelCamera() = default;

    virtual bool hasCamera() const = 0;
    // Hands each frame of `sink` to `take` as a picture while `wanted` holds,
    // until `context` goes. An invalid connection when `sink` is no video
    // sink.
    virtual QMetaObject::Connection followFrames(QObject* sink, QObject* context,
                                                 std::function<bool()> wanted,
                                                 std::function<void(QImage)> take) const = 0;
    // The text of the first code found in a picture.
    virtual std::optional<QString> decodeImage(const QImage& image) const = 0;
};

#define LabelCamera_iid "com.tamselo.tamselo_connect.LabelCamera/1.0"
Q_DECLARE_INTERFACE(LabelCamera, LabelCamera_iid)

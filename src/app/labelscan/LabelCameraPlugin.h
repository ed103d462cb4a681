/*
 * Makes the label camera a Qt plugin: Q_INTERFACES is what lets a qobject_cast to LabelCamera
 * succeed on the loaded object. It has no data members, so calls share no state through it.
 */
#pragma once

#include "app/labelscan/LabelCamera.h"

#include <QtCore/QObject>

// The label camera as the scanner loads it.
class LabelCameraPlugin : public QObject, public LabelCamera
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LabelCamera_iid)
    Q_INTERFACES(LabelCamera)

public:
    bool hasCamera() const override;
    QMetaObject::Connection followFrames(QObject* sink, QObject* context,
                                         std::function<bool()> wanted,
                                         std::function<void(QImage)> take) const override;
    std::optional<QString> decodeImage(const QImage& image) const override;
};

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

// The product icons the platform asks for, rendered from their SVG files to
// PNG and handed out as Base64 text; each rendering is kept by path and size.
class ReadoutIcons
{
public:
    // A kept rendering of the same path and size, else a new one.
    QString get(const QString& path, int width, int height);
    // Empty when no file exists at the path or the size has no pixels.
    QString rasterize(const QString& path, int width, int height);

private:
    QHash<QString, QByteArray> mCache;
};

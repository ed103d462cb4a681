#include "app/readout/ReadoutIcons.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

QString ReadoutIcons::get(const QString& path, int width, int height)
{
    const QString key = QStringLiteral("%1%2%3").arg(path).arg(width).arg(height);
    const auto it = mCache.constFind(key);
    if (it != mCache.constEnd())
        return QString::fromLatin1(it.value().toBase64());
    return rasterize(path, width, height);
}

QString ReadoutIcons::rasterize(const QString& path, int width, int height)
{
    const QString key = QStringLiteral("%1%2%3").arg(path).arg(width).arg(height);
    QString file = path;
    if (file.startsWith(QLatin1String("qrc:/")))
        file.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
    if (file.startsWith(QLatin1Char('/')))
        file.prepend(QLatin1Char(':'));
    if (!QFile::exists(file))
        return QString();
    // An image without pixels cannot be encoded; nothing is stored for it.
    if (width <= 0 || height <= 0)
        return QString();

    QLOG_INFO() << "New icon needed, rasterizing:" << file << key;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    if (renderer.isValid()) {
        const QSize defaultSize = renderer.defaultSize();
        QSizeF source = defaultSize.width() > 0 && defaultSize.height() > 0 ? QSizeF(defaultSize)
                                                                            : QSizeF(width, height);
        source.scale(width, height, Qt::KeepAspectRatio);
        QPainter painter(&image);
        renderer.render(&painter,
                        QRectF((width - source.width()) / 2.0, (height - source.height()) / 2.0,
                               source.width(), source.height()));
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    mCache.insert(key, png);
    return QString::fromLatin1(png.toBase64());
}

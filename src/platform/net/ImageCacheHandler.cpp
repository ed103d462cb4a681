#include "platform/net/ImageCacheHandler.h"

#include "platform/net/NetLog.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QImageReader>
#include <QtGui/QTransform>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {
const QString kOriginal = QStringLiteral("original");
const QString kThumbnail = QStringLiteral("thumbnail");
constexpr int kOriginalSize = 480;
constexpr int kThumbnailSize = 48;
constexpr int kQuality = 60;

// The installation id comes from the portal and becomes part of a file name:
// a "/" in it must not reach outside the cache folder. '%' is escaped too, so
// distinct ids keep distinct names.
QString fileNameSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char('/'))
            out += QStringLiteral("%2F");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("%5C");
        else if (c.unicode() == 0)
            out += QStringLiteral("%00");
        else
            out += c;
    }
    return out;
}
} // namespace

ImageCacheHandler::ImageCacheHandler(QObject* parent)
    : QObject(parent), mManager(new QNetworkAccessManager(this)),
      mCacheFolder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
{
    QDir().mkpath(mCacheFolder);
    connect(mManager, &QNetworkAccessManager::finished, this,
            &ImageCacheHandler::onImageDownloaded);
}

// A reply still outstanding belongs to the manager and goes with it; its
// finished signal must not reach a half-destroyed cache.
ImageCacheHandler::~ImageCacheHandler()
{
    mManager->disconnect(this);
}

void ImageCacheHandler::encoleImagePaths(const QString& installationId, const QString& path)
{
    const QUrl url(path, QUrl::TolerantMode);
    mImageUrls.insert(installationId, url);
    mPending.append(qMakePair(installationId, url));
    if (mPending.size() == 1)
        downloadNextImage();
}

bool ImageCacheHandler::isImageCached(const QString& installationId, const QString& kind) const
{
    return QFile::exists(generateFilePath(installationId, kind));
}

void ImageCacheHandler::loadCachedImage(const QString& installationId)
{
    const QString path = generateFilePath(installationId, kOriginal);
    if (QFile::exists(path))
        emit newImageInCache(installationId, QUrl::fromLocalFile(path).toString());
}

QString ImageCacheHandler::generateFilePath(const QString& installationId,
                                            const QString& kind) const
{
    return filePathFor(installationId, mImageUrls.value(installationId), kind);
}

QString ImageCacheHandler::filePathFor(const QString& installationId, const QUrl& url,
                                       const QString& kind) const
{
    QString pictureName;
    if (!url.isEmpty()) {
        const QString text = url.toString();
        pictureName = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return mCacheFolder + QLatin1Char('/') + fileNameSafe(installationId) + QLatin1Char('_') +
           fileNameSafe(pictureName) + QLatin1Char('_') + kind + QStringLiteral(".png");
}

void ImageCacheHandler::downloadNextImage()
{
    while (!mPending.isEmpty()) {
        const QString id = mPending.first().first;
        qCDebug(lcKxNet) << "Prepare to download image for " << id;
        if (isImageCached(id, kOriginal)) {
            loadCachedImage(id);
            mPending.removeFirst();
            continue;
        }
        mManager->get(QNetworkRequest(mPending.first().second));
        return;
    }
}

void ImageCacheHandler::onImageDownloaded(QNetworkReply* reply)
{
    reply->deleteLater();
    if (mPending.isEmpty())
        return;

    // The reply belongs to the head of the queue: only one request is ever
    // outstanding. Looking the id up by the reply's URL instead would miss
    // after a redirect and pick an arbitrary installation when two share one
    // picture URL.
    const auto [id, url] = mPending.first();

    if (reply->error() == QNetworkReply::NoError) {
        QImageReader reader(reply);
        // The orientation is applied below, once; the reader must not do it too.
        reader.setAutoTransform(false);
        QImage image = reader.read();
        if (!image.isNull()) {
            const QImageIOHandler::Transformations transformation = reader.transformation();
            if (transformation != QImageIOHandler::TransformationNone) {
                qCDebug(lcKxNet) << "Original image is rotated to: " << int(transformation);
                image = rotateImage(image, transformation);
            }
            const QString originalPath = filePathFor(id, url, kOriginal);
            const bool originalSaved =
                saveImage(image.scaled(kOriginalSize, kOriginalSize, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation),
                          originalPath, kQuality);
            saveImage(image.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation),
                      filePathFor(id, url, kThumbnail), kQuality);
            // Announcing a file that could not be written would hand the list
            // a broken picture.
            if (originalSaved)
                emit newImageInCache(id, QUrl::fromLocalFile(originalPath).toString());
        }
    }

    mPending.removeFirst();
    downloadNextImage();
}

QImage ImageCacheHandler::rotateImage(const QImage& image,
                                      QImageIOHandler::Transformations transformation)
{
    // Mirror or flip first, then rotate: the order the image reader itself
    // uses for these values.
    QTransform transform;
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        transform.scale(-1, 1);
        break;
    case QImageIOHandler::TransformationFlip:
        transform.scale(1, -1);
        break;
    case QImageIOHandler::TransformationRotate180:
        transform.rotate(180);
        break;
    case QImageIOHandler::TransformationRotate90:
        transform.rotate(90);
        break;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        transform.rotate(90);
        transform.scale(-1, 1);
        break;
    case QImageIOHandler::TransformationFlipAndRotate90:
        transform.rotate(90);
        transform.scale(1, -1);
        break;
    case QImageIOHandler::TransformationRotate270:
        transform.rotate(270);
        break;
    default:
        return image;
    }
    return image.transformed(transform, Qt::FastTransformation);
}

bool ImageCacheHandler::saveImage(const QImage& image, const QString& path, int quality)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG", quality)) {
        file.cancelWriting();
        return false;
    }
    return wholefile::commit(file);
}

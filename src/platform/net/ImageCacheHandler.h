#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QImageIOHandler>

class QNetworkAccessManager;
class QNetworkReply;

// Keeps the portal's installation pictures on disk in two sizes so that the
// installation list can show them without fetching them again. Downloads run
// one at a time in the order queued; a picture already on disk is not fetched.
class ImageCacheHandler : public QObject
{
    Q_OBJECT

public:
    explicit ImageCacheHandler(QObject* parent = nullptr);
    ~ImageCacheHandler() override;

    void encoleImagePaths(const QString& installationId, const QString& path);
    bool isImageCached(const QString& installationId, const QString& kind) const;
    void loadCachedImage(const QString& installationId);
    QString generateFilePath(const QString& installationId, const QString& kind) const;

    // Turns a picture upright from the orientation its reader reported.
    static QImage rotateImage(const QImage& image, QImageIOHandler::Transformations transformation);
    static bool saveImage(const QImage& image, const QString& path, int quality);

signals:
    // originalPath is the original file as a local-file URL in text form.
    void newImageInCache(const QString& installationId, const QString& originalPath);

private slots:
    void onImageDownloaded(QNetworkReply* reply);

private:
    void downloadNextImage();
    QString filePathFor(const QString& installationId, const QUrl& url, const QString& kind) const;

    QNetworkAccessManager* mManager;
    QList<QPair<QString, QUrl>> mPending;
    QHash<QString, QUrl> mImageUrls;
    QString mCacheFolder;
};

#pragma once

#include "gateway/InstallationTags.h"
#include "platform/net/ImageCacheHandler.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

class PortalAccount;
class PortalRequests;
class QNetworkReply;

// The account's installations on the portal: the list of its gateways with
// their tags and pictures, fetched on sign-in and again when the network is
// back; favourites, adding a gateway to the account and naming it; and the
// web-GUI build an installation reports. GUI thread only.
class PortalInstallations : public QObject
{
    Q_OBJECT

public:
    // Both outlive this object.
    PortalInstallations(PortalRequests& requests, const PortalAccount& account,
                        QObject* parent = nullptr);

    // Gateways only, favourites first, then by name. A fetch that fails
    // first is asked again once, silently; one that fails while the computer
    // is offline waits for the network.
    const QJsonArray& list() const { return mInstallations; }
    void discover();
    void retryDiscover();
    // Takes in one installations reply body; the fetch's success path.
    void take(const QByteArray& body);
    // Sorts and rebuilds the two position indexes for the order returned.
    QJsonArray sortRecords(const QJsonArray& records);
    static QJsonArray acceptedInstallations(const QByteArray& body);
    static QJsonArray sortedRecords(const QJsonArray& records, QHash<QString, int>* portalIdIndex,
                                    QHash<QString, int>* installationIdIndex);
    static bool networkIsDown();
    void discoverWhenNetworkIsBack();
    void stopWaitingForNetwork();
    bool waitingForNetwork() const { return mNetworkWait != nullptr; }

    // The record of an installation of the list, by its installation id or
    // by the portal id of its gateway.
    std::optional<QJsonObject> recordOfSite(const QString& idSite) const;
    std::optional<QJsonObject> recordOfPortalId(const QString& portalId) const;
    QString idSiteForPortalId(const QString& portalId) const;
    // A record's installation id as text, whether the portal sent a number.
    static QString idSiteOf(const QJsonObject& record);

    bool isFavorite(const QString& idSite) const;
    // A change reaches the list only once the portal confirmed it.
    void setFavorite(const QString& idSite, bool isFavorite);
    // Ends in exactly one of the three creation signals.
    void create(const QString& portalId, const QString& name);
    void setName(const QString& idSite, const QString& name);

    void processTags(const QString& idSite, const QJsonArray& tags);
    QStringList tagsOf(const QString& idSite) const { return mTags.of(idSite); }
    QStringList tags() const { return mTags.all(); }

    // Pictures as local file URLs, once the image cache has them.
    QVariantMap imagePaths() const;
    QString imagePath(const QString& idSite) const { return mImagePaths.value(idSite); }
    void onNewImageInCache(const QString& installationId, const QString& path);

    // What came from the gateway sessions' installations goes with them.
    void clearTagsAndPictures();

    void requestGuiHash(const QString& idSite, const QString& connection);

signals:
    void busyChanged(bool busy);
    void installationsChanged();
    // After a fetched list was taken in.
    void listTaken();
    void waitingForNetworkChanged();
    void tagsChanged();
    void installationImagesPathsChanged();
    void qpnError(const QString& errorCode);
    void isFavoriteChanged(const QString& installationId, bool isFavorite);
    void createInstallationSucceeded(const QString& idSite);
    void createInstallationFailed(const QString& error);
    void createInstallationAccessRequested(const QString& message);
    void guiHashReady(const QString& connection, const QString& hash);
    void guiHashError(const QString& error);

private:
    void onDiscoverReply(QNetworkReply* reply);
    void onDiscoverFinished(QNetworkReply* reply);

    PortalRequests& mRequests;
    const PortalAccount& mAccount;
    quint16 mDiscoveryAttempts = 0;
    // Exists exactly while the installations wait for the network; the
    // context of that wait's connection and timers.
    QObject* mNetworkWait = nullptr;
    QJsonArray mInstallations;
    QHash<QString, int> mPortalIdIndex;
    QHash<QString, int> mInstallationIdIndex;
    InstallationTags mTags;
    ImageCacheHandler mImageCache;
    QHash<QString, QString> mImagePaths;
};

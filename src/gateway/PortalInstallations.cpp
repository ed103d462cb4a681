#include "gateway/PortalInstallations.h"

#include "devices/products/ProductsHelper.h"
#include "gateway/GatewayLog.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalRequests.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkInformation>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <vector>

namespace {

// A JSON value as text: numbers by their digits, the way the portal's ids
// come either way.
QString valueText(const QJsonValue& value)
{
    return value.toVariant().toString();
}

} // namespace

PortalInstallations::PortalInstallations(PortalRequests& requests, const PortalAccount& account,
                                         QObject* parent)
    : QObject(parent), mRequests(requests), mAccount(account)
{
    connect(&mImageCache, &ImageCacheHandler::newImageInCache, this,
            &PortalInstallations::onNewImageInCache);
}

std::optional<QJsonObject> PortalInstallations::recordOfSite(const QString& idSite) const
{
    const int position = mInstallationIdIndex.value(idSite, -1);
    if (position < 0 || position >= mInstallations.size())
        return std::nullopt;
    return mInstallations.at(position).toObject();
}

std::optional<QJsonObject> PortalInstallations::recordOfPortalId(const QString& portalId) const
{
    const int position = mPortalIdIndex.value(portalId, -1);
    if (position < 0 || position >= mInstallations.size())
        return std::nullopt;
    return mInstallations.at(position).toObject();
}

QString PortalInstallations::idSiteOf(const QJsonObject& record)
{
    return valueText(record.value(QLatin1String("idSite")));
}

void PortalInstallations::processTags(const QString& idSite, const QJsonArray& tags)
{
    mTags.add(idSite, tags);
    emit tagsChanged();
}

void PortalInstallations::clearTagsAndPictures()
{
    mTags.clearInstallations();
    mImagePaths.clear();
    emit tagsChanged();
}

void PortalInstallations::discover()
{
    emit busyChanged(true);
    qCDebug(lcKxGateway).noquote()
        << PortalRequests::kLogTag << "Discover new orlin devices from qpn...";
    const QString path = QStringLiteral("/users/%1/connect-installations").arg(mAccount.userId());
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "discoverOrlinDevices"
                                   << "Discover orlin devices for user:" << mAccount.userId();
    QNetworkReply* reply = mRequests.get(path);
    mRequests.whenFinished(reply, this, &PortalInstallations::onDiscoverReply);
    emit busyChanged(false);
}

void PortalInstallations::retryDiscover()
{
    if (mAccount.isSignedIn())
        discover();
}

void PortalInstallations::onDiscoverReply(QNetworkReply* reply)
{
    // The first of a row of failures is asked again without a word.
    if (++mDiscoveryAttempts == 1 && reply->error() != QNetworkReply::NoError) {
        mRequests.completed(reply);
        discover();
        return;
    }
    onDiscoverFinished(reply);
}

void PortalInstallations::onDiscoverFinished(QNetworkReply* reply)
{
    mDiscoveryAttempts = 0;
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "onDiscoverOrlinDevicesFinished"
            << "Network error" << PortalRequests::errorName(reply->error()) << reply->errorString();
        if (networkIsDown() && QNetworkInformation::instance()) {
            discoverWhenNetworkIsBack();
        } else {
            stopWaitingForNetwork();
            emit qpnError(PortalRequests::errorCode(reply->error()));
        }
    } else {
        stopWaitingForNetwork();
        take(reply->readAll());
        emit listTaken();
    }
    mRequests.completed(reply);
}

QJsonArray PortalInstallations::acceptedInstallations(const QByteArray& body)
{
    const QJsonArray records =
        QJsonDocument::fromJson(body).object().value(QLatin1String("records")).toArray();
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "Got records" << records.size();
    QJsonArray accepted;
    for (const QJsonValue& element : records) {
        const QJsonObject record = element.toObject();
        const QJsonValue type = record.value(QLatin1String("type"));
        const unsigned long productId = valueText(type).toULong(nullptr, 16);
        if (type.isNull() ||
            !(ProductsHelper::isOrlinDevice(productId) || ProductsHelper::isStrevin(productId))) {
            qCDebug(lcKxGateway).noquote()
                << PortalRequests::kLogTag << "Got a non-orlin device. Ignore " + valueText(type);
            continue;
        }
        accepted.append(record);
    }
    return accepted;
}

void PortalInstallations::take(const QByteArray& body)
{
    const QJsonArray accepted = acceptedInstallations(body);
    for (const QJsonValue& value : accepted) {
        const QJsonObject record = value.toObject();
        const QString idSite = valueText(record.value(QLatin1String("idSite")));
        // Most installations have no picture: nothing to fetch for those.
        const QString avatar = valueText(record.value(QLatin1String("avatar_url")));
        if (!avatar.isEmpty())
            mImageCache.encoleImagePaths(idSite, avatar);
        mTags.add(idSite, record.value(QLatin1String("tags")).toArray());
    }
    // One announcement per list, not one per installation: the tag filter
    // sorts every known tag on each.
    if (!accepted.isEmpty())
        emit tagsChanged();
    mInstallations = sortRecords(accepted);
    emit installationsChanged();
}

QJsonArray PortalInstallations::sortRecords(const QJsonArray& records)
{
    return sortedRecords(records, &mPortalIdIndex, &mInstallationIdIndex);
}

QJsonArray PortalInstallations::sortedRecords(const QJsonArray& records,
                                              QHash<QString, int>* portalIdIndex,
                                              QHash<QString, int>* installationIdIndex)
{
    // Keys read once per record, not once per comparison.
    struct Entry
    {
        int favorite;
        QString name;
        QJsonValue record;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(records.size()));
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        entries.push_back({record.value(QLatin1String("favorite")).toVariant().toInt(),
                           record.value(QLatin1String("name")).toString(), value});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.favorite != b.favorite)
            return a.favorite > b.favorite;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });

    QJsonArray sorted;
    portalIdIndex->clear();
    installationIdIndex->clear();
    for (const Entry& entry : entries) {
        const QJsonObject record = entry.record.toObject();
        portalIdIndex->insert(record.value(QLatin1String("identifier")).toString(),
                              int(sorted.size()));
        installationIdIndex->insert(valueText(record.value(QLatin1String("idSite"))),
                                    int(sorted.size()));
        sorted.append(entry.record);
    }
    return sorted;
}

QString PortalInstallations::idSiteForPortalId(const QString& portalId) const
{
    if (portalId.isEmpty())
        return QString();
    const int position = mPortalIdIndex.value(portalId, -1);
    if (position < 0 || position >= mInstallations.size())
        return QString();
    return valueText(mInstallations.at(position).toObject().value(QLatin1String("idSite")));
}

bool PortalInstallations::networkIsDown()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    return QNetworkInformation::instance()->reachability() ==
           QNetworkInformation::Reachability::Disconnected;
}

void PortalInstallations::discoverWhenNetworkIsBack()
{
    if (mNetworkWait)
        return;
    qCDebug(lcKxGateway).noquote()
        << PortalRequests::kLogTag << "No network, the installations are fetched when it is back";
    mNetworkWait = new QObject(this);
    QObject* wait = mNetworkWait;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, wait,
            [this, wait](QNetworkInformation::Reachability reachability) {
                if (reachability != QNetworkInformation::Reachability::Online)
                    return;
                // The network settles for a moment after it is back.
                QTimer::singleShot(1000, wait, [this] {
                    stopWaitingForNetwork();
                    if (mAccount.isSignedIn())
                        discover();
                });
            });
    emit waitingForNetworkChanged();
}

void PortalInstallations::stopWaitingForNetwork()
{
    if (!mNetworkWait)
        return;
    // Deleting the wait object cancels its connection and pending timers.
    mNetworkWait->deleteLater();
    mNetworkWait = nullptr;
    emit waitingForNetworkChanged();
}

bool PortalInstallations::isFavorite(const QString& idSite) const
{
    const int position = idSite.isEmpty() ? -1 : mInstallationIdIndex.value(idSite, -1);
    if (position < 0 || position >= mInstallations.size())
        return false;
    return mInstallations.at(position)
               .toObject()
               .value(QLatin1String("favorite"))
               .toVariant()
               .toInt() != 0;
}

void PortalInstallations::setFavorite(const QString& idSite, bool isFavorite)
{
    QNetworkReply* reply = mRequests.postJson(
        QStringLiteral("/installations/%1/favorite").arg(PortalRequests::pathId(idSite)),
        QJsonObject{{QStringLiteral("favorite"), isFavorite ? 1 : 0}}, QJsonDocument::Compact);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        if (!object.value(QLatin1String("success")).toVariant().toBool())
            return;
        const QString confirmed = valueText(object.value(QLatin1String("idSite")));
        const bool favorite = object.value(QLatin1String("data"))
                                  .toObject()
                                  .value(QLatin1String("favorite"))
                                  .toVariant()
                                  .toBool();
        emit isFavoriteChanged(confirmed, favorite);
        const int position = mInstallationIdIndex.value(confirmed, -1);
        if (position < 0 || position >= mInstallations.size())
            return;
        QJsonObject record = mInstallations.at(position).toObject();
        record.insert(QStringLiteral("favorite"), favorite ? 1 : 0);
        QJsonArray changed = mInstallations;
        changed.replace(position, record);
        mInstallations = sortRecords(changed);
        emit installationsChanged();
    });
}

void PortalInstallations::create(const QString& portalId, const QString& name)
{
    if (portalId.isEmpty()) {
        emit createInstallationFailed(
            QCoreApplication::translate("QObject", "This device can't be added to your account."));
        return;
    }
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "createInstallation"
                                   << "Creating installation for portal id" << portalId;
    QNetworkReply* reply =
        mRequests.postJson(QStringLiteral("/users/%1/addsite").arg(mAccount.userId()),
                           QJsonObject{{QStringLiteral("installation_identifier"), portalId}},
                           QJsonDocument::Indented);
    mRequests.armTimeout(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        // An error status may still carry the portal's reasons.
        const QByteArray body = reply->readAll();
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        mRequests.completed(reply);

        const QJsonObject object = QJsonDocument::fromJson(body).object();
        const QString idSite = valueText(object.value(QLatin1String("idSite")));
        if (error == QNetworkReply::NoError && object.value(QLatin1String("success")) == true &&
            !idSite.isEmpty()) {
            setName(idSite, name);
            return;
        }
        const QString code = object.value(QLatin1String("error_code")).toString();
        if (code == QLatin1String("pending_request_exists") ||
            code == QLatin1String("admin_mail_sent")) {
            qCDebug(lcKxGateway).noquote()
                << PortalRequests::kLogTag << "addsite access request" << code;
            emit createInstallationAccessRequested(QCoreApplication::translate(
                "QObject", "This installation already belongs to another account. A request for "
                           "access has been sent to its owner."));
            return;
        }
        QString message =
            object.value(QLatin1String("errors")).toArray().at(0).toVariant().toString();
        if (message.isEmpty())
            message = error != QNetworkReply::NoError
                          ? errorText
                          : QCoreApplication::translate(
                                "QObject", "The installation could not be added to your account.");
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "addsite failed" << code << message;
        emit createInstallationFailed(message);
    });
}

void PortalInstallations::setName(const QString& idSite, const QString& name)
{
    if (idSite.isEmpty()) {
        emit createInstallationFailed(QCoreApplication::translate(
            "QObject", "The installation could not be added to your account."));
        return;
    }
    QNetworkReply* reply = mRequests.postJson(
        QStringLiteral("/installations/%1/settings").arg(PortalRequests::pathId(idSite)),
        QJsonObject{{QStringLiteral("description"), name}}, QJsonDocument::Indented);
    mRequests.armTimeout(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, idSite] {
        const bool failed = reply->error() != QNetworkReply::NoError;
        const QString errorText = reply->errorString();
        mRequests.completed(reply);
        // The installation is in the account either way: the list shows it.
        discover();
        if (failed) {
            // Under the portal's own name it is not what the user asked for.
            qCDebug(lcKxGateway).noquote()
                << PortalRequests::kLogTag << "set installation name failed" << errorText;
            emit createInstallationFailed(errorText);
            return;
        }
        emit createInstallationSucceeded(idSite);
    });
}

void PortalInstallations::onNewImageInCache(const QString& installationId, const QString& path)
{
    mImagePaths.insert(installationId, path);
    emit installationImagesPathsChanged();
}

QVariantMap PortalInstallations::imagePaths() const
{
    QVariantMap paths;
    for (auto it = mImagePaths.cbegin(); it != mImagePaths.cend(); ++it)
        paths.insert(it.key(), it.value());
    return paths;
}

void PortalInstallations::requestGuiHash(const QString& idSite, const QString& connection)
{
    if (idSite.isEmpty()) {
        emit guiHashError(QStringLiteral("no installation id for connection"));
        return;
    }
    QNetworkReply* reply = mRequests.get(
        QStringLiteral("/installations/%1/diagnostics").arg(PortalRequests::pathId(idSite)));
    connect(reply, &QNetworkReply::finished, this, [this, reply, connection] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit guiHashError(reply->errorString());
            return;
        }
        const QJsonArray records = QJsonDocument::fromJson(reply->readAll())
                                       .object()
                                       .value(QLatin1String("records"))
                                       .toArray();
        QString hash;
        for (const QJsonValue& record : records) {
            if (record.toObject().value(QLatin1String("code")).toString() ==
                QLatin1String("guiHash")) {
                hash = record.toObject().value(QLatin1String("rawValue")).toString();
                break;
            }
        }
        if (hash.isEmpty())
            emit guiHashError(QStringLiteral("guiHash not found in diagnostics"));
        else
            emit guiHashReady(connection, hash);
    });
}

#include "gateway/PortalWrapped.h"

#include "gateway/GatewayLog.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalRequests.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>

namespace {

// While the portal prepares the yearly summary it is asked again this often,
// at most this many times per sign-in.
constexpr int kRetryMs = 30000;
constexpr int kRetries = 10;

} // namespace

PortalWrapped::PortalWrapped(PortalRequests& requests, const PortalAccount& account,
                             QObject* parent)
    : QObject(parent), mRequests(requests), mAccount(account), mRetry(new QTimer(this))
{
    mRetry->setSingleShot(true);
    mRetry->setInterval(kRetryMs);
    connect(mRetry, &QTimer::timeout, this, &PortalWrapped::fetch);
}

void PortalWrapped::fetchOnce()
{
    if (!mFetchStarted)
        fetch();
}

QString PortalWrapped::dismissedKey(int year)
{
    return QStringLiteral("QPN/wrapped/%1/dismissed").arg(year);
}

void PortalWrapped::fetch()
{
    if (!mAccount.isSignedIn())
        return;
    mFetchStarted = true;
    const int user = mAccount.userId();
    QNetworkReply* reply = mRequests.get(QStringLiteral("/users/%1/wrapped").arg(user));
    mRequests.armTimeout(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, user] {
        const QByteArray body = reply->readAll();
        const QNetworkReply::NetworkError error = reply->error();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString errorText = reply->errorString();
        mRequests.completed(reply);
        // A reply for an account that is no longer the one signed in.
        if (!mAccount.isSignedIn() || mAccount.userId() != user)
            return;
        if (error != QNetworkReply::NoError) {
            qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "Wrapped not available"
                                           << PortalRequests::errorName(error) << errorText;
            return;
        }
        const Summary summary = readSummary(status, body);
        if (summary.pending) {
            if (mRetries >= kRetries) {
                qCDebug(lcKxGateway).noquote()
                    << PortalRequests::kLogTag << "Wrapped still pending, no more retries";
                return;
            }
            ++mRetries;
            qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "Wrapped pending, retry"
                                           << mRetries << "of" << kRetries;
            mRetry->start();
            return;
        }
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "Wrapped year" << summary.year << "fleet" << summary.fleet
            << "dismissed" << mSettings.value(dismissedKey(summary.year), false).toBool();
        setAvailableYear(summary.fleet ? summary.year : 0);
    });
}

PortalWrapped::Summary PortalWrapped::readSummary(int status, const QByteArray& body)
{
    Summary summary;
    QJsonObject object = QJsonDocument::fromJson(body).object();
    if (status == 202 ||
        object.value(QLatin1String("error_code")).toString() == QLatin1String("wrapped_pending")) {
        summary.pending = true;
        return summary;
    }
    if (object.value(QLatin1String("records")).isObject())
        object = object.value(QLatin1String("records")).toObject();
    summary.year = object.value(QLatin1String("year")).toVariant().toInt();
    summary.fleet = object.value(QLatin1String("audience")).toString() == QLatin1String("fleet");
    return summary;
}

void PortalWrapped::resetFetch()
{
    mFetchStarted = false;
    mRetries = 0;
    mRetry->stop();
}

void PortalWrapped::setAvailableYear(int year)
{
    mAvailableYear = year;
    updateYear();
}

void PortalWrapped::updateYear()
{
    int shown = 0;
    int dismissed = 0;
    if (mAvailableYear != 0) {
        if (mSettings.value(dismissedKey(mAvailableYear), false).toBool())
            dismissed = mAvailableYear;
        else
            shown = mAvailableYear;
    }
    if (shown == mYear && dismissed == mDismissedYear)
        return;
    mYear = shown;
    mDismissedYear = dismissed;
    emit yearChanged();
}

void PortalWrapped::dismiss()
{
    if (mYear == 0)
        return;
    mSettings.setValue(dismissedKey(mYear), true);
    updateYear();
}

void PortalWrapped::undoDismiss()
{
    if (mAvailableYear == 0)
        return;
    mSettings.remove(dismissedKey(mAvailableYear));
    updateYear();
}

/*
 * Plays one user's account on a FakePortal by installing itself as the portal's responder. It
 * keeps a list of sites that requests can read, extend and rename, so a later listing shows what
 * earlier requests changed. Requests it does not handle go back to the portal's prepared replies.
 * reset() starts the account from a single site.
 */
#include "tests/sim/FakePortalAccount.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

FakePortalAccount::FakePortalAccount(FakePortal& portal, int userId)
    : mPortal(portal), mUserId(userId)
{
    mPortal.setResponder([this](const FakePortal::Request& request) { return answer(request); });
}

FakePortalAccount::~FakePortalAccount()
{
    // The responder holds `this`, so it has to be removed before the object goes. The portal must
    // therefore outlive the account.
    mPortal.setResponder({});
}

void FakePortalAccount::reset(int idSite, const QString& identifier, const QString& name)
{
    mRecords = QJsonArray{site(idSite, identifier, name)};
    // New sites count up from the first: after a reset with id 5, the first accepted add gets 6.
    mNextId = idSite + 1;
    mRefusals = 0;
    mPortal.clearRequests();
}

void FakePortalAccount::refuseAdds(int count, const FakePortal::Reply& reply)
{
    mRefusals = count;
    mRefusal = reply;
}

QStringList FakePortalAccount::bodies(const QString& method, const QString& path) const
{
    QStringList list;
    // Callers give the path without "/v2"; the rest has to match exactly, query included.
    const auto sent = mPortal.requests(method.toLatin1(), QStringLiteral("/v2") + path);
    for (const FakePortal::Request& request : sent)
        list.append(QString::fromUtf8(request.body));
    return list;
}

QJsonObject FakePortalAccount::site(int idSite, const QString& identifier, const QString& name)
{
    return QJsonObject{{QStringLiteral("idSite"), idSite},
                       {QStringLiteral("identifier"), identifier},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), QStringLiteral("c001")}};
}

std::optional<FakePortal::Reply> FakePortalAccount::answer(const FakePortal::Request& request)
{
    const QString user = QStringLiteral("/v2/users/%1/").arg(mUserId);
    if (request.method == "GET" && request.path == user + QLatin1String("connect-installations"))
        return FakePortal::json(QJsonDocument(QJsonObject{{QStringLiteral("success"), true},
                                                          {QStringLiteral("records"), mRecords}})
                                    .toJson(QJsonDocument::Compact));
    if (request.method == "POST" && request.path == user + QLatin1String("addsite")) {
        // A refused add uses up one refusal but no id, and leaves the list as it was.
        if (mRefusals > 0) {
            --mRefusals;
            return mRefusal;
        }
        // A body that is not JSON, or lacks the key, gives an empty identifier, and the site is
        // still added.
        const QString identifier = QJsonDocument::fromJson(request.body)
                                       .object()
                                       .value(QLatin1String("installation_identifier"))
                                       .toString();
        const int idSite = mNextId++;
        mRecords.append(site(idSite, identifier, identifier));
        return FakePortal::json(
            QStringLiteral(R"({"success":true,"idSite":%1})").arg(idSite).toUtf8());
    }
    if (request.method == "POST" && request.path.startsWith(QLatin1String("/v2/installations/")) &&
        request.path.endsWith(QLatin1String("/settings"))) {
        // The leading slash makes field 0 empty: in "/v2/installations/12/settings" field 3 is
        // "12".
        const QString idSite = request.path.section(QLatin1Char('/'), 3, 3);
        const QString name = QJsonDocument::fromJson(request.body)
                                 .object()
                                 .value(QLatin1String("description"))
                                 .toString();
        for (int i = 0; i < mRecords.size(); ++i) {
            QJsonObject record = mRecords.at(i).toObject();
            if (QString::number(record.value(QLatin1String("idSite")).toInt()) == idSite) {
                record.insert(QStringLiteral("name"), name);
                // toObject() returned a copy, so the changed record has to be put back into the
                // array.
                mRecords.replace(i, record);
                return FakePortal::json(R"({"success":true})");
            }
        }
        // An id that is not in the list is answered here and does not fall back to a prepared
        // reply.
        return FakePortal::json(R"({"success":false})", 404);
    }
    return std::nullopt;
}

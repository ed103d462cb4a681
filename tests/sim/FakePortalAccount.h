#pragma once

#include "tests/sim/FakePortal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// One account's installations on the fake portal, kept as the portal keeps
// them: the list the program asks for, a site added by "addsite" under the
// next free id, and its name set afterwards. The next adds may be refused,
// with the reasons the portal gives.
class FakePortalAccount
{
public:
    // Answers `portal`'s requests for user `userId` while it lives.
    FakePortalAccount(FakePortal& portal, int userId);
    ~FakePortalAccount();
    FakePortalAccount(const FakePortalAccount&) = delete;
    FakePortalAccount& operator=(const FakePortalAccount&) = delete;

    // One gateway installation of the account; nothing added or refused yet,
    // and the portal's request log emptied.
    void reset(int idSite, const QString& identifier, const QString& name);
    // The next `count` adds get `reply` and change nothing.
    void refuseAdds(int count, const FakePortal::Reply& reply);

    // The bodies of the requests to `path` (below "/v2"), in order.
    QStringList bodies(const QString& method, const QString& path) const;

private:
    static QJsonObject site(int idSite, const QString& identifier, const QString& name);
    std::optional<FakePortal::Reply> answer(const FakePortal::Request& request);

    FakePortal& mPortal;
    int mUserId;
    QJsonArray mRecords;
    int mNextId = 1;
    int mRefusals = 0;
    FakePortal::Reply mRefusal;
};

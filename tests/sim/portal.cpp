// The portal for runs of the real program, everything on loopback: its REST
// API over HTTPS for one account (user 42) with a certificate of a test
// authority made at start for the portal's own host names, and its web
// application over plain HTTP, which the run puts behind TLS under the web
// host's name. Meant for a network and mount namespace of its own, where the
// portal's names resolve to loopback and the test authority is the
// system's (run_gateway_portal.sh): the program talks to it as to the real
// portal, through no hook of its own.
//
// Usage: portalsim --ready FILE --pki DIR --api-address ADDRESS --web-domain DOMAIN
//                  --requests FILE [--holds IDENTIFIER] [--refuse-adds N] HOST...
// HOST names the server certificate carries. With --holds the account holds
// that gateway from the start, else another one; the first N adds are
// refused. Every request goes to the requests file as it comes, one line of
// "METHOD path body". Writes the web application's port to the ready file
// once everything listens and runs until SIGTERM or SIGINT.
#include "tests/sim/FakePortal.h"
#include "tests/sim/FakePortalAccount.h"
#include "tests/sim/FakePortalWeb.h"
#include "tests/sim/StandAloneSim.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QUrl>

namespace {

constexpr int kUserId = 42;
constexpr quint16 kHttpsPort = 443;

// A token the portal's web pages read: only its expiry counts there.
QByteArray jwt()
{
    const QByteArray payload =
        "{\"exp\":" + QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600) + "}";
    return "e30." +
           payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
           ".c2ln";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const StandAloneSim sim(QStringLiteral("portalsim"));
    const auto fail = [&sim](const QString& why) {
        return sim.fail(why);
    };
    QCommandLineParser parser;
    const QStringList valued{QStringLiteral("ready"),       QStringLiteral("pki"),
                             QStringLiteral("api-address"), QStringLiteral("web-domain"),
                             QStringLiteral("requests"),    QStringLiteral("holds"),
                             QStringLiteral("refuse-adds")};
    for (const QString& name : valued)
        parser.addOption({name, name, QStringLiteral("value")});
    parser.addPositionalArgument(QStringLiteral("hosts"),
                                 QStringLiteral("Names of the server certificate."));
    parser.process(app);
    for (int i = 0; i < 5; ++i)
        if (!parser.isSet(valued.at(i)))
            return fail(QStringLiteral("--") + valued.at(i) + QStringLiteral(" is needed"));

    const TestPki pki(parser.value(QStringLiteral("pki")), QStringLiteral("portal"),
                      parser.positionalArguments());
    if (!pki.error().isEmpty())
        return fail(pki.error());
    FakePortal portal(pki);
    if (!portal.listen(QHostAddress(parser.value(QStringLiteral("api-address"))), kHttpsPort))
        return fail(QStringLiteral("the REST API does not listen"));
    FakePortalWeb web(parser.value(QStringLiteral("web-domain")));
    if (!web.listen())
        return fail(QStringLiteral("the web application does not listen"));

    const QString user = QStringLiteral("/v2/users/%1/").arg(kUserId);
    portal.setReply("POST", user + QStringLiteral("accesstokens/create"),
                    FakePortal::json(R"({"token":"T1","idAccessToken":"7"})"));
    portal.setReply("GET", QStringLiteral("/v2/auth/jwt-from-access-token"),
                    FakePortal::json(R"({"token":")" + jwt() + R"("})"));
    FakePortalAccount account(portal, kUserId);
    if (parser.isSet(QStringLiteral("holds")))
        account.reset(7, parser.value(QStringLiteral("holds")), QStringLiteral("Harbour boat"));
    else
        account.reset(5, QStringLiteral("ffeedd000001"), QStringLiteral("Shore house"));
    account.refuseAdds(parser.value(QStringLiteral("refuse-adds")).toInt(),
                       FakePortal::json(R"({"success":false,"errors":["This account holds )"
                                        R"(as many installations as it may."]})",
                                        403));

    QFile requests(parser.value(QStringLiteral("requests")));
    if (!requests.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(requests.errorString());
    QObject::connect(&portal, &FakePortal::requestReceived, &portal, [&portal, &requests] {
        const FakePortal::Request& last = portal.requests().constLast();
        QByteArray body = last.body.simplified();
        requests.write(last.method + ' ' + last.path.toUtf8() + ' ' + body + '\n');
    });

    QFile ready(parser.value(QStringLiteral("ready")));
    if (!ready.open(QIODevice::WriteOnly))
        return fail(ready.errorString());
    ready.write(QByteArray::number(QUrl(web.portalBase()).port()) + '\n');
    ready.close();
    return app.exec();
}

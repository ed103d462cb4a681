// One run of the program's portal account, in a process of its own, for the
// tests that follow an account across runs: the link listener and the portal
// controller wired as the window run wires them, against a test portal.
//
//   portal_account_driver <api base> <authority file>
//       A run. Reads commands from stdin, one a line: "sign-in" opens the
//       sign-in page (its address is printed, as a browser would get it),
//       "sign-out" signs out, "quit" ends the run. Prints what happens, one
//       event a line: "browser <url>", "signed-in <0|1>", "jwt <token>",
//       "installations <idSite,...>", "signed-out", "error <message>".
//   portal_account_driver tamselo-connect://...
//       A second start with a link: hands it to the running instance, as the
//       program does, and exits 0 when it was handed over.
#include "app/link/LinkHandOff.h"
#include "app/link/UrlProtocolHandler.h"
#include "gateway/MqttController.h"
#include "gateway/PortalEndpoints.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QSslConfiguration>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The controller with the browser replaced by a line on stdout.
class Controller : public MqttController
{
protected:
    void openInBrowser(const QUrl& url) override
    {
        say(QStringLiteral("browser ") + url.toString(QUrl::FullyEncoded));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The settings and the keychain entry are the same in every run.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_portalscenario"));

    if (LinkHandOff::isUrlSchemeLink(argc, argv))
        return LinkHandOff::postUrlSchemeLink(QString::fromUtf8(argv[1])) ? 0 : 3;
    if (argc != 3) {
        std::fputs("usage: portal_account_driver <api base> <authority file>\n", stderr);
        return 2;
    }

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!ssl.addCaCertificates(QString::fromLocal8Bit(argv[2]))) {
        std::fputs("portal_account_driver: no authority\n", stderr);
        return 2;
    }
    QSslConfiguration::setDefaultConfiguration(ssl);
    PortalEndpoints::testing::setProductionBases(QString::fromLocal8Bit(argv[1]),
                                                 QStringLiteral("https://web.test.example"));

    UrlProtocolHandler links;
    if (!links.isListening()) {
        std::fputs("portal_account_driver: the link listener does not listen\n", stderr);
        return 2;
    }
    Controller controller;
    QObject::connect(&links, &UrlProtocolHandler::portalLoginRequested, &controller,
                     qOverload<const QString&, const QString&, const QString&, const QString&>(
                         &MqttController::createQpnAccessToken));
    QObject::connect(&links, &UrlProtocolHandler::linkRefused, &app,
                     [](const QString& reason) { say(QStringLiteral("refused ") + reason); });
    QObject::connect(&controller, &MqttController::qpnSignInStatusChanged, &app, [](bool in) {
        say(QStringLiteral("signed-in ") + (in ? QLatin1Char('1') : QLatin1Char('0')));
    });
    QObject::connect(&controller, &MqttController::qpnJwtChanged, &app, [&controller] {
        if (!controller.getQpnJwt().isEmpty())
            say(QStringLiteral("jwt ") + controller.getQpnJwt());
    });
    QObject::connect(&controller, &MqttController::installationsChanged, &app, [&controller] {
        QStringList ids;
        const QJsonArray list = controller.property("installations").toJsonArray();
        for (const QJsonValue& record : list)
            ids << record.toObject().value(QLatin1String("idSite")).toVariant().toString();
        say(QStringLiteral("installations ") + ids.join(QLatin1Char(',')));
    });
    QObject::connect(&controller, &MqttController::qpnSignOutSuccess, &app,
                     [] { say(QStringLiteral("signed-out")); });
    QObject::connect(
        &controller, &MqttController::qpnSignInError, &app,
        [](const QString&, const QString& message) { say(QStringLiteral("error ") + message); });

    // Commands arrive whole lines at a time from the test; the end of the
    // input ends the run as well, so a test that dies takes its runs along.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "sign-in")
                controller.qpnSignIn();
            else if (command == "sign-out")
                controller.qpnSignOut();
            else if (command == "quit")
                QCoreApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

/*
 * Makes a certificate authority and two HTTPS servers that hand out the same build.
 * trustTestAuthority() has to succeed before startHosts(), which uses the authority's certificate,
 * and mBuild has to be filled by then, as its files and digest are read there.
 */
#include "tests/sim/ConsoleHostsFixture.h"

#include "tests/sim/TestPki.h"

#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

const QString ConsoleHostsFixture::kGatewayAddress = QStringLiteral("127.0.0.2");
const QString ConsoleHostsFixture::kGatewayFolder = QStringLiteral("/gui-v2/");
const QString ConsoleHostsFixture::kBundlePath = QStringLiteral("/orlin-gui/");

// Defined here, where TestPki is a complete type, because the unique_ptr member needs that to
// delete it.
ConsoleHostsFixture::ConsoleHostsFixture() = default;
ConsoleHostsFixture::~ConsoleHostsFixture() = default;

QString ConsoleHostsFixture::trustTestAuthority()
{
    mPkiDir = std::make_unique<QTemporaryDir>();
    mPki = std::make_unique<TestPki>(mPkiDir->path(), QStringLiteral("console"));
    if (!mPki->error().isEmpty())
        return mPki->error();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(mPki->caPem()));
    QSslConfiguration::setDefaultConfiguration(config);
    return QString();
}

QString ConsoleHostsFixture::startHosts()
{
    // Assigning new servers destroys those of the previous test, with their faults and recorded
    // requests.
    mGateway = std::make_unique<FakeConsoleHost>(*mPki, QHostAddress(kGatewayAddress));
    mUpdate = std::make_unique<FakeConsoleHost>(*mPki, QHostAddress::LocalHost);
    if (!mGateway->listen())
        return QStringLiteral("the gateway does not listen on ") + kGatewayAddress;
    if (!mUpdate->listen())
        return QStringLiteral("the update server does not listen");
    mGateway->serve(kGatewayFolder, mBuild.files);
    mUpdate->serve(kBundlePath + mBuild.digest + QLatin1Char('/'), mBuild.files);
    return QString();
}

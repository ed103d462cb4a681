#pragma once

#include "tests/sim/FakeConsoleHost.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <memory>

class TestPki;

// What the console build tests stand on: a test authority this process
// trusts, a gateway on 127.0.0.2 (an address the authority's certificate
// does not name, so it cannot be verified) with the build in its "/gui-v2/"
// folder, and an update server on 127.0.0.1 with it in a folder named by
// its digest below "/orlin-gui/". A test class derives from it beside
// QObject.
class ConsoleHostsFixture
{
protected:
    ConsoleHostsFixture();
    ~ConsoleHostsFixture();

    // Once per test case: makes the authority and adds it to the process's
    // default trust. Empty, or why not.
    QString trustTestAuthority();
    // Before each test: new servers for mBuild, listening. Empty, or why not.
    QString startHosts();

    QUrl gatewayBase() const { return QUrl(mGateway->origin() + kGatewayFolder); }
    QString bundleRoot() const { return mUpdate->origin() + kBundlePath; }

    static const QString kGatewayAddress;
    static const QString kGatewayFolder;
    static const QString kBundlePath;

    std::unique_ptr<QTemporaryDir> mPkiDir;
    std::unique_ptr<TestPki> mPki;
    std::unique_ptr<FakeConsoleHost> mGateway;
    std::unique_ptr<FakeConsoleHost> mUpdate;
    FakeConsoleHost::Build mBuild;
};

#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QSslConfiguration>

// A certificate authority made for one test run with the openssl tool, and a
// server certificate it signs for localhost, 127.0.0.1 and any further host
// names given. Files live in the
// given folder, readable by every user (a broker may drop to its own user).
class TestPki
{
public:
    // Empty error() on success.
    TestPki(const QString& folder, const QString& name, const QStringList& hostNames = {});

    QString error() const { return mError; }
    QString caFile() const
    {
        return mFolder + QLatin1Char('/') + mName + QStringLiteral("-ca.pem");
    }
    QString serverCertFile() const
    {
        return mFolder + QLatin1Char('/') + mName + QStringLiteral("-server.pem");
    }
    QString serverKeyFile() const
    {
        return mFolder + QLatin1Char('/') + mName + QStringLiteral("-server.key");
    }
    QByteArray caPem() const;
    // What a test server presents: the server certificate and its key.
    QSslConfiguration serverConfiguration() const;

    // A self-signed certificate the way a gateway makes its own: no
    // authority, no name of the address it is reached at. Its key beside it;
    // a null configuration with `error` set on failure.
    static QSslConfiguration selfSigned(const QString& folder, const QString& name, QString* error);

    // Runs a tool and waits for it; false with the error text on failure.
    static bool run(const QString& program, const QStringList& arguments, QString* error);

private:
    QString mFolder;
    QString mName;
    QString mError;
};

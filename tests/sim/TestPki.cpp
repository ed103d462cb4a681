/*
 * Runs the openssl tool to write keys and certificates into a folder and loads them into Qt's TLS
 * types. The constructor makes an authority, a server key with its signing request, and the signed
 * certificate; the first step that fails leaves its text in mError and skips the others. caPem()
 * and serverConfiguration() read the files on each call, so they depend on the constructor's
 * success. selfSigned() stands apart and needs no TestPki object.
 */
#include "tests/sim/TestPki.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>

TestPki::TestPki(const QString& folder, const QString& name, const QStringList& hostNames)
    : mFolder(folder), mName(name)
{
    // `name` heads every file, so several authorities can share a folder if their names differ.
    const QString caKey = folder + QLatin1Char('/') + name + QStringLiteral("-ca.key");
    const QString csr = folder + QLatin1Char('/') + name + QStringLiteral("-server.csr");
    const QString ext = folder + QLatin1Char('/') + name + QStringLiteral("-server.ext");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly)) {
        mError = QStringLiteral("cannot write ") + ext;
        return;
    }
    QByteArray names = "DNS:localhost,IP:127.0.0.1";
    for (const QString& host : hostNames)
        names += ",DNS:" + host.toLatin1();
    extFile.write("basicConstraints=CA:FALSE\nsubjectAltName=" + names +
                  "\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    // Closing writes the buffered text out; openssl opens the file by name below.
    extFile.close();
    // Shared by both key-making calls: a new P-256 key each time, and "-nodes" leaves it
    // unencrypted, so openssl asks for no passphrase and the key loads without one.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};
    const QString openssl = QStringLiteral("openssl");
    // The order matters: the last call signs the request from the second with the authority's key
    // from the first. The || chain stops at the first failure.
    if (!run(openssl,
             QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                 QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), caFile(),
                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=") + name + QStringLiteral(" test CA")},
             &mError) ||
        !run(openssl,
             QStringList{QStringLiteral("req")} + ec +
                 QStringList{QStringLiteral("-keyout"), serverKeyFile(), QStringLiteral("-out"),
                             csr, QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
             &mError) ||
        !run(openssl,
             {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
              QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"), caKey,
              QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), serverCertFile(),
              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext},
             &mError))
        return;
    // The authority's own private key is left out of this list, as only the signing above uses it.
    for (const QString& f : {caFile(), serverCertFile(), serverKeyFile()})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther);
}

// Empty when the file cannot be read.
QByteArray TestPki::caPem() const
{
    QFile file(caFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that cannot be opened leaves its part of the configuration unset, with no error reported.
QSslConfiguration TestPki::serverConfiguration() const
{
    QFile cert(serverCertFile());
    QFile key(serverKeyFile());
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (cert.open(QIODevice::ReadOnly))
        config.setLocalCertificate(QSslCertificate(cert.readAll()));
    // The algorithm has to be named to QSslKey and must match the kind of key the constructor asks
    // openssl for.
    if (key.open(QIODevice::ReadOnly))
        config.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

// "-x509" makes openssl sign the certificate with the key it has just made, so there is no request
// or authority file. `error` must point to a string, as failures are written through it unchecked.
QSslConfiguration TestPki::selfSigned(const QString& folder, const QString& name, QString* error)
{
    const QString cert = folder + QLatin1Char('/') + name + QStringLiteral("-self.pem");
    const QString key = folder + QLatin1Char('/') + name + QStringLiteral("-self.key");
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
              QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
              QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
              QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name},
             error))
        return {};
    QFile certFile(cert);
    QFile keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + cert;
        return {};
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

// Fails when the program cannot start, runs longer than 30 seconds, crashes or exits with a code
// other than 0. Standard error is merged into the output, so the tool's own message ends up in
// `error`, after the full command line.
bool TestPki::run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The exit status is checked before the code, because the code means nothing after a crash.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                 QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()) +
                 process.errorString();
        return false;
    }
    return true;
}

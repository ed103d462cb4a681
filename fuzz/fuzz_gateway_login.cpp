// Feeds arbitrary bytes to what the log-in to a gateway's web server reads
// itself. The first byte picks the reader, the rest is its input: 0, a
// cookie record as the keychain keeps it (another program with access to
// the keychain may have written it); 1, the Location of the probe's
// redirect to the log-in page; 2, the Set-Cookie header of the log-in's
// answer, each cookie kept and read back as the log-in does.
// Invariants: a stored cookie is taken only for its own host and only when
// usable; the password goes only to https on the probed host and port; a
// usable cookie that was kept reads back as the same cookie.

#include "fuzz/FuzzKit.h"
#include "security/websession/LocalSessionManager.h"

#include <QtNetwork/QNetworkCookie>

#include <cstddef>
#include <cstdint>

namespace {

using Stored = LocalSessionManager::StoredCookie;

const QString& host()
{
    static const QString h = QStringLiteral("192.168.1.20");
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QUrl probed(QStringLiteral("https://") + host() + QStringLiteral(":8443/websocket-mqtt"));
    switch (data[0] % 3) {
    case 0: {
        QNetworkCookie cookie;
        const Stored read = LocalSessionManager::readStoredCookie(input, host(), &cookie);
        if (read == Stored::Usable) {
            fuzzkit::check(input.startsWith(host().toUtf8() + '\n'), "only the host's own cookie");
            fuzzkit::check(LocalSessionManager::isUsable(cookie), "only a usable cookie");
        } else {
            fuzzkit::check(cookie.name().isEmpty(), "nothing taken from a refused record");
        }
        break;
    }
    case 1: {
        const QUrl target = probed.resolved(QUrl::fromEncoded(input));
        if (LocalSessionManager::onProbedGateway(probed, target))
            fuzzkit::check(target.scheme() == QLatin1String("https") &&
                               target.host() == probed.host() && target.port(443) == 8443,
                           "the password stays with the probed gateway");
        break;
    }
    default: {
        const QUrl login = probed.resolved(QUrl(QStringLiteral("/login")));
        for (QNetworkCookie cookie : QNetworkCookie::parseCookies(input)) {
            cookie.normalize(login);
            const QByteArray record = LocalSessionManager::normalisedHost(host()).toUtf8() + '\n' +
                                      cookie.toRawForm(QNetworkCookie::Full);
            QNetworkCookie back;
            const Stored read = LocalSessionManager::readStoredCookie(record, host(), &back);
            if (LocalSessionManager::isUsable(cookie))
                fuzzkit::check(read == Stored::Usable && back.name() == cookie.name() &&
                                   back.value() == cookie.value(),
                               "a kept cookie reads back");
        }
        break;
    }
    }
    return 0;
}

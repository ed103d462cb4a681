// Feeds arbitrary answers to the readers of the portal's sign-in replies
// (the access token and its id, the short-lived token derived from it) and
// of its yearly summary. The first byte picks the summary's HTTP status
// (202, prepared later, or 200); the rest is the body.
// Invariants: a token is only ever a JSON text of the answer; a summary
// answered 202 is pending whatever its body; a summary for a fleet says so
// in its body.

#include "fuzz/FuzzKit.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalWrapped.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QJsonObject object = QJsonDocument::fromJson(body).object();

    const PortalAccount::TokenReply token = PortalAccount::readTokenReply(body);
    fuzzkit::check(token.token.isEmpty() ||
                       object.value(QLatin1String("token")).toString() == token.token,
                   "the token is the answer's text");
    fuzzkit::check(token.tokenId.isEmpty() ||
                       object.value(QLatin1String("idAccessToken")).toString() == token.tokenId,
                   "the token id is the answer's text");

    const int status = data[0] & 1 ? 202 : 200;
    const PortalWrapped::Summary summary = PortalWrapped::readSummary(status, body);
    if (status == 202)
        fuzzkit::check(summary.pending, "202 is pending");
    if (summary.pending) {
        fuzzkit::check(summary.year == 0 && !summary.fleet, "a pending summary has no year");
    } else if (summary.fleet) {
        const QJsonObject records = object.value(QLatin1String("records")).toObject();
        const QJsonObject& source =
            object.value(QLatin1String("records")).isObject() ? records : object;
        fuzzkit::check(source.value(QLatin1String("audience")).toString() == QLatin1String("fleet"),
                       "a fleet summary says so");
    }
    (void)PortalWrapped::dismissedKey(summary.year);
    return 0;
}

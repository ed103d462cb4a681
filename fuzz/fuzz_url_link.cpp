// Feeds arbitrary bytes, as text, to the reader of links that arrive from the
// command line, the hand-off socket or a page that opens one.
// Invariants: a link is refused exactly when it says why, and the reason
// never repeats a value of the link; the program's actions come only from its
// own scheme, the short links only from the short-link host over https, and
// an overlong link is refused unread.

#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const UrlLink link = UrlLinkParser::parse(text);
    using Kind = UrlLink::Kind;
    fuzzkit::check((link.kind == Kind::Refused) == !link.refusal.isEmpty(),
                   "refused exactly when there is a reason");
    fuzzkit::check(!link.refusal.contains(QLatin1Char('=')) &&
                       !link.refusal.contains(QLatin1Char('&')),
                   "the reason holds no query value");
    if (text.size() > UrlLinkParser::kMaxLinkLength) {
        fuzzkit::check(link.kind == Kind::Refused && link.link.isEmpty(), "overlong link unread");
        return 0;
    }
    const bool scheme = text.startsWith(QLatin1String(LinkHandOff::kSchemePrefix));
    switch (link.kind) {
    case Kind::PortalLogin:
    case Kind::ActivateProfile:
    case Kind::QuickConnect:
    case Kind::RemoteProduct:
    case Kind::ReleaseNotes:
        fuzzkit::check(scheme, "actions come from the program's scheme");
        break;
    case Kind::QuickConnectShort:
    case Kind::RemoteProductShort:
    case Kind::ProfileShort: {
        const QUrl url(text, QUrl::StrictMode);
        fuzzkit::check(
            url.scheme() == QLatin1String("https") && url.userInfo().isEmpty() &&
                url.host().compare(UrlLinkParser::shortLinkHost(), Qt::CaseInsensitive) == 0,
            "short links only from the short-link host");
        break;
    }
    case Kind::Web:
        fuzzkit::check(text.startsWith(QLatin1String("https://")), "web links are https");
        break;
    case Kind::Refused:
        break;
    }
    if (link.kind == Kind::ActivateProfile || link.kind == Kind::ProfileShort)
        fuzzkit::check(!link.profileId.isEmpty(), "a profile link names its profile");
    (void)link.viaUrlReceived();
    return 0;
}

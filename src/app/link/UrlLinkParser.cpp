/*
 * Sorts one received text into a UrlLink: a kind and the arguments that kind needs. parse makes
 * the checks that hold for every link and then picks the scheme or the https branch by the text's
 * prefix; the branch fills in its own copy of the link and returns it, or turns it into a refusal.
 * No state is kept, so the same text gives the same result, which the handler relies on when it
 * parses a link again after urlReceived.
 */
#include "app/link/UrlLinkParser.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "app/link/LinkHandOff.h"
#include "platform/net/TcPorts.h"

// Made by the build from the pages' script library, which names the host.
#include <TcWebHosts.h>

namespace {

// The handler logs and emits this reason, so callers pass fixed wording and no part of the link.
// Fields filled in earlier stay as they are; kind alone tells whether they count.
UrlLink refuse(UrlLink link, const QString& why)
{
    link.kind = UrlLink::Kind::Refused;
    link.refusal = why;
    return link;
}

// The query is the text after the first "?"; a link without one has no
// values, so a sign-in link without a query hands on three empty texts.
QUrlQuery queryOf(const QString& link)
{
    const qsizetype q = link.indexOf(QLatin1Char('?'));
    return q < 0 ? QUrlQuery() : QUrlQuery(link.mid(q + 1));
}

// A missing key gives an empty text, just like a key with an empty value. Percent codes are
// decoded but "+" is not turned into a space: "a%2Bb" and "a+b" both give "a+b".
QString value(const QUrlQuery& query, const QString& key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Text that is not hexadecimal or does not fit in 32 bits gives 0, so a caller cannot tell it from
// a real zero.
quint32 hex32(const QString& text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    return ok ? v : 0;
}

// Limited to 16 bits: "ffff" gives 65535, while "10000" is too large and gives 0.
quint16 hex16(const QString& text)
{
    bool ok = false;
    const ushort v = text.toUShort(&ok, 16);
    return ok ? v : 0;
}

// "tamselo-connect://fwclpv?<a>=0x<pid>&<b>=<version>&<c>=<notes>"
UrlLink parseReleaseNotes(UrlLink link)
{
    // The "?" must follow the action directly here, so "fwclpv/?" is refused although the general
    // action check lets its slash through.
    const QString head = QLatin1String(LinkHandOff::kSchemePrefix) + QStringLiteral("fwclpv?");
    if (!link.link.startsWith(head))
        return refuse(link, QStringLiteral("release-notes link without \"fwclpv?\""));
    const QStringList fields = link.link.mid(head.size()).split(QLatin1Char('&'));
    if (fields.size() < 3)
        return refuse(link, QStringLiteral("release-notes link with fewer than three fields"));

    // Fields are taken by position and their names are not looked at. The product id must carry
    // "0x", and the 3 skipped further down is the length of "=0x".
    const qsizetype pid = fields.at(0).lastIndexOf(QStringLiteral("=0x"));
    const qsizetype ver = fields.at(1).lastIndexOf(QLatin1Char('='));
    const qsizetype notes = fields.at(2).lastIndexOf(QLatin1Char('='));
    if (pid < 0 || ver < 0 || notes < 0)
        return refuse(link, QStringLiteral("release-notes link with a field without value"));

    link.productId = quint16(hex32(fields.at(0).mid(pid + 3)) & 0xffff);

    const QString version = fields.at(1).mid(ver + 1);
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        link.fwVersion = hex32(version);
    } else {
        const quint32 major = hex16(version.left(dot));
        const quint32 minor = hex16(version.mid(dot + 1));
        // Both halves are read as hexadecimal and the lowest byte is set to 0xff, so "1.2" gives
        // 0x000102ff. Without a dot the text is one whole number: "10203" gives 0x00010203.
        link.fwVersion = (major << 16) | (minor << 8) | 0xff;
    }

    // Only notes with encoded line breaks were encoded on purpose; others
    // are shown as they were sent.
    QString text = fields.at(2).mid(notes + 1);
    if (text.contains(QStringLiteral("%0A")) || text.contains(QStringLiteral("%0D")))
        text = QUrl::fromPercentEncoding(text.toUtf8());
    link.releaseNotes = text;
    link.kind = UrlLink::Kind::ReleaseNotes;
    return link;
}

UrlLink parseSchemeLink(UrlLink link)
{
    const QString prefix = QLatin1String(LinkHandOff::kSchemePrefix);
    // The action runs up to the first "?"; a "/" before the "?" is allowed.
    QString rest = link.link.mid(prefix.size());
    const qsizetype q = rest.indexOf(QLatin1Char('?'));
    if (q >= 0)
        rest.truncate(q);
    // With the slashes gone, "qtc/" names the action "qtc" as well. The check below then needs the
    // bare action right behind the prefix, which also turns away "/qtc".
    const QString action = QString(rest).remove(QLatin1Char('/'));
    // "q/tc" would name the action "qtc" but is no such link.
    if (!link.link.startsWith(prefix + action))
        return refuse(link, QStringLiteral("malformed action"));

    const QUrlQuery query = queryOf(link.link);
    if (action == QLatin1String("qpn-login")) {
        link.kind = UrlLink::Kind::PortalLogin;
        link.userId = value(query, QStringLiteral("idUser"));
        link.email = value(query, QStringLiteral("email"));
        link.token = value(query, QStringLiteral("token"));
        link.state = value(query, QStringLiteral("state"));
        return link;
    }
    if (action == QLatin1String("activate-profile")) {
        link.profileId = value(query, QStringLiteral("id"));
        if (link.profileId.isEmpty())
            return refuse(link, QStringLiteral("profile link without id"));
        link.kind = UrlLink::Kind::ActivateProfile;
        return link;
    }
    if (action == QLatin1String("qtc")) {
        link.kind = UrlLink::Kind::QuickConnect;
        return link;
    }
    if (action == QLatin1String("remote-product")) {
        link.kind = UrlLink::Kind::RemoteProduct;
        return link;
    }
    if (action == QLatin1String("fwclpv"))
        return parseReleaseNotes(link);
    return refuse(link, QStringLiteral("unknown action"));
}

bool isShortPath(const QString& path, const QString& name)
{
    // The added slash keeps longer names out: "/qtc" and "/qtc/x" match, "/qtcx" does not.
    return path == name || path.startsWith(name + QLatin1Char('/'));
}

UrlLink parseHttpsLink(UrlLink link)
{
    // Parsed strictly, so that user info, another port or a look-alike host
    // ("host.evil/", "host@evil/") cannot pass for the short-link host; such
    // links are ordinary web links and go to the browser.
    const QUrl url(link.link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return refuse(link, QStringLiteral("malformed https link"));
    // Set before the host and path checks, so that a link which fails the host check or matches no
    // short path is returned as a web link. A profile short link without an id is refused instead
    // and does not reach the browser.
    link.kind = UrlLink::Kind::Web;
    if (!url.userInfo().isEmpty() || (url.port() != -1 && url.port() != TcPorts::kHttps) ||
        url.host().compare(UrlLinkParser::shortLinkHost(), Qt::CaseInsensitive) != 0)
        return link;

    // The path stays encoded so that an escaped slash does not count as a separator: "/qtc%2Fx"
    // remains a web link.
    const QString path = url.path(QUrl::FullyEncoded);
    if (isShortPath(path, QStringLiteral("/qtc"))) {
        link.kind = UrlLink::Kind::QuickConnectShort;
    } else if (isShortPath(path, QStringLiteral("/tcrp"))) {
        link.kind = UrlLink::Kind::RemoteProductShort;
    } else if (isShortPath(path, QStringLiteral("/tccp"))) {
        link.profileId = value(queryOf(link.link), QStringLiteral("id"));
        if (link.profileId.isEmpty())
            return refuse(link, QStringLiteral("profile link without id"));
        link.kind = UrlLink::Kind::ProfileShort;
    }
    return link;
}

} // namespace

bool UrlLink::viaUrlReceived() const
{
    // Every kind is listed and there is no default, so a compiler that checks enum switches can
    // point out a new kind that nobody has placed here.
    switch (kind) {
    case Kind::PortalLogin:
    case Kind::ActivateProfile:
    case Kind::QuickConnect:
    case Kind::RemoteProduct:
    case Kind::ReleaseNotes:
    case Kind::ProfileShort:
        return true;
    case Kind::Refused:
    case Kind::QuickConnectShort:
    case Kind::RemoteProductShort:
    case Kind::Web:
        break;
    }
    return false;
}

QString UrlLinkParser::shortLinkHost()
{
    return QString::fromLatin1(TcWebHosts::kShortLink);
}

UrlLink UrlLinkParser::parse(const QString& text)
{
    UrlLink link;
    // The length is checked before the text is stored or scanned, so the result for an overlong
    // link has an empty link field.
    if (text.size() > kMaxLinkLength)
        return refuse(link, QStringLiteral("link longer than %1 characters").arg(kMaxLinkLength));
    link.link = text;
    if (text.isEmpty())
        return refuse(link, QStringLiteral("empty link"));
    // Links are URL-encoded: raw control characters (line breaks, NUL) only
    // come from something that is no link.
    if (hasControlCharacter(text))
        return refuse(link, QStringLiteral("control character in link"));
    if (text.startsWith(QLatin1String(LinkHandOff::kSchemePrefix)))
        return parseSchemeLink(link);
    if (text.startsWith(QLatin1String("https://")))
        return parseHttpsLink(link);
    return refuse(link, QStringLiteral("unknown scheme"));
}

#include <QtTest/QtTest>

#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"

Q_DECLARE_METATYPE(UrlLink::Kind)

class TstUrlLinkParser : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void webLinks_data();
    void webLinks();
    void isUrlSchemeLink_data();
    void isUrlSchemeLink();
};

namespace {
QString shortLink(const QString& rest)
{
    return QStringLiteral("https://") + UrlLinkParser::shortLinkHost() + rest;
}
} // namespace

void TstUrlLinkParser::accepted_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<UrlLink::Kind>("kind");
    // Arguments handed on, joined by "|": user|email|token|state, profile id, or
    // product id|version|notes.
    QTest::addColumn<QStringList>("args");
    using K = UrlLink::Kind;

    QTest::newRow("sign-in")
        << "tamselo-connect://qpn-login?idUser=42&email=a%40b.example&token=t%2Bk&state=5e"
        << K::PortalLogin << QStringList{"42", "a@b.example", "t+k", "5e"};
    QTest::newRow("sign-in without query: three empty texts")
        << "tamselo-connect://qpn-login" << K::PortalLogin << QStringList{"", "", "", ""};
    QTest::newRow("sign-in, missing token") << "tamselo-connect://qpn-login/?idUser=7"
                                            << K::PortalLogin << QStringList{"7", "", "", ""};
    QTest::newRow("profile") << "tamselo-connect://activate-profile?id=P-12" << K::ActivateProfile
                             << QStringList{"P-12"};
    QTest::newRow("quick connect")
        << "tamselo-connect://qtc?c=abc" << K::QuickConnect << QStringList{};
    QTest::newRow("quick connect, / before ?")
        << "tamselo-connect://qtc/?c=abc" << K::QuickConnect << QStringList{};
    QTest::newRow("remote product")
        << "tamselo-connect://remote-product?id=9" << K::RemoteProduct << QStringList{};
    QTest::newRow("release notes, dotted version")
        << "tamselo-connect://fwclpv?pid=0xA3F1&v=2.1A&n=Fixes" << K::ReleaseNotes
        << QStringList{QString::number(0xA3F1), QString::number(0x21AFF), "Fixes"};
    QTest::newRow("release notes, plain hex version")
        << "tamselo-connect://fwclpv?pid=0xA3F1&v=171&n=x" << K::ReleaseNotes
        << QStringList{QString::number(0xA3F1), QString::number(0x171), "x"};
    QTest::newRow("release notes, product id keeps low 16 bits")
        << "tamselo-connect://fwclpv?pid=0x1A3F1&v=1&n=x" << K::ReleaseNotes
        << QStringList{QString::number(0xA3F1), "1", "x"};
    QTest::newRow("release notes, oversized numbers count as 0")
        << "tamselo-connect://fwclpv?pid=0x1FFFFFFFF&v=1FFFF.2&n=x" << K::ReleaseNotes
        << QStringList{"0", QString::number(0x2FF), "x"};
    QTest::newRow("release notes, encoded line break decoded")
        << "tamselo-connect://fwclpv?pid=0x1&v=1&n=a%0Ab%20%C3%A9" << K::ReleaseNotes
        << QStringList{"1", "1", QString::fromUtf8("a\nb \xC3\xA9")};
    QTest::newRow("release notes, only blanks encoded: unchanged")
        << "tamselo-connect://fwclpv?pid=0x1&v=1&n=a%20b" << K::ReleaseNotes
        << QStringList{"1", "1", "a%20b"};
    QTest::newRow("short quick connect")
        << shortLink("/qtc?c=1") << K::QuickConnectShort << QStringList{};
    QTest::newRow("short quick connect, host in capitals")
        << QStringLiteral("https://") + UrlLinkParser::shortLinkHost().toUpper() + "/qtc/x"
        << K::QuickConnectShort << QStringList{};
    QTest::newRow("short remote product")
        << shortLink("/tcrp?r=2") << K::RemoteProductShort << QStringList{};
    QTest::newRow("short profile")
        << shortLink("/tccp?id=P9") << K::ProfileShort << QStringList{"P9"};
}

void TstUrlLinkParser::accepted()
{
    QFETCH(QString, link);
    QFETCH(UrlLink::Kind, kind);
    QFETCH(QStringList, args);

    const UrlLink parsed = UrlLinkParser::parse(link);
    QCOMPARE(parsed.refusal, QString());
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.link, link);

    QStringList got;
    switch (kind) {
    case UrlLink::Kind::PortalLogin:
        got = {parsed.userId, parsed.email, parsed.token, parsed.state};
        break;
    case UrlLink::Kind::ActivateProfile:
    case UrlLink::Kind::ProfileShort:
        got = {parsed.profileId};
        break;
    case UrlLink::Kind::ReleaseNotes:
        got = {QString::number(parsed.productId), QString::number(parsed.fwVersion),
               parsed.releaseNotes};
        break;
    default:
        break;
    }
    QCOMPARE(got, args);
}

void TstUrlLinkParser::refused_data()
{
    QTest::addColumn<QString>("link");

    QTest::newRow("empty") << QString();
    QTest::newRow("unknown action") << "tamselo-connect://format-disk?x=1";
    QTest::newRow("action with a suffix") << "tamselo-connect://qtcx?c=1";
    QTest::newRow("action split by /") << "tamselo-connect://q/tc?c=1";
    QTest::newRow("action after /") << "tamselo-connect:///qtc";
    QTest::newRow("scheme in capitals") << "TAMSELO-CONNECT://qtc";
    QTest::newRow("other scheme") << "file:///etc/passwd";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("plain http short link") << "http://" + UrlLinkParser::shortLinkHost() + "/qtc";
    QTest::newRow("https without host") << "https:///qtc";
    QTest::newRow("https, broken escape") << "https://example.org/%zz";
    QTest::newRow("profile without id") << "tamselo-connect://activate-profile?id=";
    QTest::newRow("short profile without id") << shortLink("/tccp");
    QTest::newRow("release notes without ?") << "tamselo-connect://fwclpv/pid=0x1&v=1&n=x";
    QTest::newRow("release notes, two fields") << "tamselo-connect://fwclpv?pid=0x1&v=1";
    QTest::newRow("release notes, no query") << "tamselo-connect://fwclpv";
    QTest::newRow("release notes, field without =") << "tamselo-connect://fwclpv?pid=0x1&v1&n=x";
    QTest::newRow("line break") << "tamselo-connect://qtc?c=1\nrm -rf";
    QTest::newRow("NUL") << QStringLiteral("tamselo-connect://qtc?c=1") + QChar(0) + "x";
    QTest::newRow("too long") << "tamselo-connect://qtc?c=" +
                                     QString(UrlLinkParser::kMaxLinkLength, QLatin1Char('a'));
}

void TstUrlLinkParser::refused()
{
    QFETCH(QString, link);
    const UrlLink parsed = UrlLinkParser::parse(link);
    QCOMPARE(parsed.kind, UrlLink::Kind::Refused);
    QVERIFY(!parsed.refusal.isEmpty());
}

// Well-formed https links that are not the program's short links belong to
// the browser, however much they look like one.
void TstUrlLinkParser::webLinks_data()
{
    QTest::addColumn<QString>("link");

    QTest::newRow("other host") << "https://example.org/qtc";
    QTest::newRow("unknown short-link path") << shortLink("/login");
    QTest::newRow("short path with a suffix") << shortLink("/qtcx");
    QTest::newRow("look-alike host") << shortLink(".evil.example/qtc");
    QTest::newRow("user info") << "https://" + UrlLinkParser::shortLinkHost() + "@evil.example/qtc";
    QTest::newRow("other port") << "https://" + UrlLinkParser::shortLinkHost() + ":8443/qtc";
}

void TstUrlLinkParser::webLinks()
{
    QFETCH(QString, link);
    const UrlLink parsed = UrlLinkParser::parse(link);
    QCOMPARE(parsed.kind, UrlLink::Kind::Web);
    QCOMPARE(parsed.link, link);
}

void TstUrlLinkParser::isUrlSchemeLink_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("expected");

    QTest::newRow("link") << QByteArrayList{"app", "tamselo-connect://qtc"} << true;
    QTest::newRow("link and more") << QByteArrayList{"app", "tamselo-connect://x", "-v"} << true;
    QTest::newRow("no argument") << QByteArrayList{"app"} << false;
    QTest::newRow("service") << QByteArrayList{"app", "-service"} << false;
    QTest::newRow("capitals") << QByteArrayList{"app", "Tamselo-Connect://qtc"} << false;
    QTest::newRow("link second") << QByteArrayList{"app", "-x", "tamselo-connect://qtc"} << false;
}

void TstUrlLinkParser::isUrlSchemeLink()
{
    QFETCH(QByteArrayList, args);
    QFETCH(bool, expected);
    std::vector<const char*> argv;
    for (const QByteArray& a : std::as_const(args))
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    QCOMPARE(LinkHandOff::isUrlSchemeLink(int(args.size()), argv.data()), expected);
}

QTEST_GUILESS_MAIN(TstUrlLinkParser)
#include "tst_urllinkparser.moc"

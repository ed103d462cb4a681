// Quick-connect links as they really arrive: handed over the single-instance
// socket to the running handler, then decoded. The encrypted parts come from
// an AES-CCM implementation that is not the program's (make_qr_payload.py).
#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"
#include "app/link/UrlProtocolHandler.h"
#include "security/quickconnect/QuickConnectFromQR.h"
#include "security/quickconnect/QuickConnectPayload.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Seals label payloads with a Python script, sends finished links through the hand-off socket and
// checks what QuickConnectFromQR makes of them. init() builds a fresh handler and decoder for each
// data row and joins them by a signal, so a link travels from postUrlSchemeLink() over the socket
// to handleUrl(). Results are read from the decoder's properties, its signals and, for QR links,
// the captured log. initTestCase() has to set the environment before the first handler exists.
constexpr int kWaitMs = 10000;
const QString kSerial = QStringLiteral("HQ2217ABCDE");
const QString kPart = QStringLiteral("BPP123456789");
const QString kPin = QStringLiteral("918273");
const QString kWifiPassword = QStringLiteral("s3cret-wifi");

// Filled only while qrLinks() has recordLog() installed; init() empties it, so a row sees its own
// messages alone.
QStringList gLog;

void recordLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gLog.append(message);
}

// What goes into one sealed payload. The data rows fill it by position, as in {serial, payload,
// "std"}, so reordering the members would change what they mean.
struct Sealed
{
    QString serial = kSerial;
    QString payload;
    QString alphabet = QStringLiteral("url");
    QString key = QString::fromLatin1(QuickConnectPayload::kDefaultKey);
    // Handed to the script only when tampered is set. The separate flag leaves 0 and negative
    // numbers usable as values; the rows use 3 for the ciphertext and -1 for the tag.
    int tamper = 0;
    bool tampered = false;
};

// Runs the script once per call and returns its trimmed output, the text for a link's e parameter.
// A script that cannot start, takes over 30 seconds or exits with an error ends the whole test
// program, since no row could be trusted without its payload.
QString seal(const Sealed& s)
{
    QStringList args{tcSourceFile(TC_QR_PAYLOAD_SCRIPT),
                     QStringLiteral("--key"),
                     s.key,
                     QStringLiteral("--serial"),
                     s.serial,
                     QStringLiteral("--payload"),
                     s.payload,
                     QStringLiteral("--alphabet"),
                     s.alphabet};
    if (s.tampered)
        args << QStringLiteral("--tamper") << QString::number(s.tamper);
    QProcess python;
    python.start(QStringLiteral(TC_DEBIAN_PYTHON3), args);
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qFatal("make_qr_payload.py: %s", python.readAllStandardError().constData());
    return QString::fromLatin1(python.readAllStandardOutput().trimmed());
}

QString qrLink(const QString& serial, const QString& e)
{
    // The three-argument arg() replaces all places in one pass, so a percent sign inside a value
    // is never taken for a place marker.
    return QStringLiteral("tamselo-connect://qtc?n=%1&s=%2&e=%3").arg(kPart, serial, e);
}

// The fields are separated by colons. The product id is hexadecimal: A3C0 is 10*4096 + 3*256 +
// 12*16 + 0 = 41920, the decimal text the rows expect. The blanks around A3C0 and before c0ffee
// must not show up in the decoded values.
QString validPayload()
{
    return QStringLiteral("p A3C0 :P%1:B001122334455:wHome:W%2:v c0ffee").arg(kPin, kWifiPassword);
}

} // namespace

class TestQuickConnectLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void qrLinks_data();
    void qrLinks();
    void keyFromSettings();
    void remoteLinks_data();
    void remoteLinks();
    void remoteTimeoutReportsNotFound();

private:
    // Hands the link to the running instance and waits until it is handled.
    void deliver(const QString& link);

    // Short enough for the listener's name wherever TMPDIR is.
    QTemporaryDir mRuntime{QStringLiteral("/tmp/tc-qc-XXXXXX")};
    std::unique_ptr<UrlProtocolHandler> mHandler;
    std::unique_ptr<QuickConnectFromQR> mQc;
    std::unique_ptr<QSignalSpy> mEnded;
};

void TestQuickConnectLinks::initTestCase()
{
    QVERIFY(mRuntime.isValid());
    // The program's portal account stays signed out: no session bus, so no
    // keychain that could hold an account.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-test-bus");
    // The listener lives in the runtime folder: ours alone, never a running
    // program's.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(mRuntime.path()));
    // Stops the run if the socket name does not follow the variable just set; otherwise the links
    // below could reach a program in use.
    QVERIFY(LinkHandOff::socketName().startsWith(mRuntime.path() + QLatin1Char('/')));
}

void TestQuickConnectLinks::init()
{
    mHandler = std::make_unique<UrlProtocolHandler>();
    QVERIFY(mHandler->isListening());
    mQc = std::make_unique<QuickConnectFromQR>(UrlLinkParser::shortLinkHost());
    // Has to be connected before the first link is delivered, as this is the only way a link gets
    // from the handler to the decoder.
    connect(mHandler.get(), &UrlProtocolHandler::quickConnectRequested, mQc.get(),
            &QuickConnectFromQR::handleUrl);
    mEnded = std::make_unique<QSignalSpy>(mQc.get(), &QuickConnectFromQR::endDiscovery);
    gLog.clear();
}

// The spy goes before the object it watches, and the receiver before the sender. Resetting here
// also matters for init(): make_unique builds the new handler before the assignment drops the old
// one, so two listeners would otherwise exist at once.
void TestQuickConnectLinks::cleanup()
{
    mEnded.reset();
    mQc.reset();
    mHandler.reset();
}

// Counts endDiscovery rather than looking at the fields, because a refused link leaves them empty
// and would show no change. A failed check returns from this helper only; the calling test goes
// on.
void TestQuickConnectLinks::deliver(const QString& link)
{
    const qsizetype before = mEnded->size();
    QVERIFY(LinkHandOff::postUrlSchemeLink(link));
    // Every link starts with a reset; the decoding ends in the same call.
    QTRY_VERIFY_WITH_TIMEOUT(mEnded->size() > before, kWaitMs);
}

void TestQuickConnectLinks::qrLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("productId"); // empty: refused
    QTest::addColumn<QString>("logLine");

    const QString url = seal({kSerial, validPayload()});
    QTest::newRow("valid, URL-safe alphabet") << qrLink(kSerial, url) << "41920"
                                              << "";
    QTest::newRow("valid, standard alphabet")
        << qrLink(kSerial, seal({kSerial, validPayload(), QStringLiteral("std")})) << "41920"
        << "";
    QTest::newRow("valid short link")
        << QStringLiteral("https://%1/qtc?n=%2&s=%3&e=%4")
               .arg(UrlLinkParser::shortLinkHost(), kPart, kSerial, url)
        << "41920"
        << "";
    // The sealed text is valid apart from the one change the script makes, so a refusal can only
    // come from the integrity check.
    Sealed tamperedBody{kSerial, validPayload()};
    tamperedBody.tampered = true;
    tamperedBody.tamper = 3;
    QTest::newRow("tampered ciphertext") << qrLink(kSerial, seal(tamperedBody)) << ""
                                         << "MIC mismatch";
    Sealed tamperedTag = tamperedBody;
    tamperedTag.tamper = -1;
    QTest::newRow("tampered tag") << qrLink(kSerial, seal(tamperedTag)) << ""
                                  << "MIC mismatch";
    // The payload is sealed for HQ2217ABCDE but the link names a serial that differs in its last
    // character, so the check fails although no byte of e was altered.
    QTest::newRow("other serial") << qrLink(QStringLiteral("HQ2217ABCDF"), url) << ""
                                  << "MIC mismatch";
    QTest::newRow("no p") << qrLink(kSerial, seal({kSerial, QStringLiteral("wHome:P123456")})) << ""
                          << "INVALID DECRYPTED DATA";
    QTest::newRow("p0") << qrLink(kSerial, seal({kSerial, QStringLiteral("p0:wHome")})) << ""
                        << "INVALID DECRYPTED DATA";
    // 10000 in hexadecimal is 65536, one more than the largest accepted id, FFFF or 65535.
    QTest::newRow("p above FFFF") << qrLink(kSerial,
                                            seal({kSerial, QStringLiteral("p10000:wHome")}))
                                  << ""
                                  << "INVALID DECRYPTED DATA";
    QTest::newRow("4-byte e: a tag alone") << qrLink(kSerial, seal({kSerial, QString()})) << ""
                                           << "INVALID DECRYPTED DATA";
    // Four base64 characters decode to three bytes, one fewer than the four-byte tag.
    QTest::newRow("3-byte e") << qrLink(kSerial, QStringLiteral("AAAA")) << ""
                              << "Unsupported MIC size";
    const QString shortSerial = QStringLiteral("HQ12");
    // Sealed with the same short serial that the link carries, so the length is the reason for the
    // refusal and not a mismatch between the two.
    QTest::newRow("serial shorter than the nonce")
        << qrLink(shortSerial, seal({shortSerial, validPayload()})) << ""
        << "serial number too short";
    QTest::newRow("no e") << QStringLiteral("tamselo-connect://qtc?n=%1&s=%2").arg(kPart, kSerial)
                          << ""
                          << "INVALID URL";
}

// Accepted links fill the fields and start a search; refused ones leave
// every field empty and start none. No log line shows the encrypted payload,
// the PIN or the Wi-Fi password.
void TestQuickConnectLinks::qrLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, productId);
    QFETCH(QString, logLine);
    // Must exist before the link is delivered, as a spy records only what is emitted after its
    // creation.
    QSignalSpy started(mQc.get(), &QuickConnectFromQR::startDiscovery);
    qInstallMessageHandler(recordLog);
    deliver(link);
    // Reached even when deliver() fails its check, so the recorder does not stay installed for
    // later rows.
    qInstallMessageHandler(nullptr);

    // An empty expected product id marks a refused row, and all expectations below follow from it.
    const bool accepted = !productId.isEmpty();
    QCOMPARE(started.size(), accepted ? 1 : 0);
    QCOMPARE(mQc->productId(), productId);
    QCOMPARE(mQc->serialNumber(), accepted ? kSerial : QString());
    QCOMPARE(mQc->partNumber(), accepted ? kPart : QString());
    QCOMPARE(mQc->blePincode(), accepted ? kPin : QString());
    QCOMPARE(mQc->bleMacAddress(), accepted ? QStringLiteral("001122334455") : QString());
    QCOMPARE(mQc->wifiSsid(), accepted ? QStringLiteral("Home") : QString());
    QCOMPARE(mQc->wifiPassword(), accepted ? kWifiPassword : QString());
    QCOMPARE(mQc->qpnId(), accepted ? QStringLiteral("c0ffee") : QString());
    // The sealed payload has no colon at its end, yet the accepted one is expected with it, so the
    // last field is closed like the others.
    QVERIFY(accepted ? mQc->payload().endsWith(QLatin1Char(':')) : mQc->payload().isEmpty());

    const QString all = gLog.join(QLatin1Char('\n'));
    if (!logLine.isEmpty())
        QVERIFY2(all.contains(logLine), qPrintable(all));
    const QString e = QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("e"));
    // A link without e gives an empty string, which every text contains, so the check would fail
    // there. The size limit also leaves out the three-byte and four-byte cases, whose few
    // characters could turn up in a log by chance.
    if (e.size() > 8)
        QVERIFY2(!all.contains(e), qPrintable(all));
    QVERIFY(!all.contains(kPin));
    QVERIFY(!all.contains(kWifiPassword));
}

// The key is a setting: another key there refuses the labels made with the
// built-in one and takes those made with it.
void TestQuickConnectLinks::keyFromSettings()
{
    const QString otherKey = QStringLiteral("0123456789abcdef");
    const QString builtIn = qrLink(kSerial, seal({kSerial, validPayload()}));
    Sealed withOther{kSerial, validPayload()};
    withOther.key = otherKey;
    const QString other = qrLink(kSerial, seal(withOther));

    // Delivered while no key is set, so the built-in key applies and the label is refused.
    deliver(other);
    QVERIFY(mQc->productId().isEmpty());

    // The same decoder is used before and after this change, so the key has to be looked up for
    // each link and not just once at construction.
    QSettings().setValue(QLatin1String(QuickConnectFromQR::kKeySetting), otherKey);
    deliver(builtIn);
    QVERIFY(mQc->productId().isEmpty());
    deliver(other);
    QCOMPARE(mQc->productId(), QStringLiteral("41920"));
    // Settings outlive the process; a key left behind would make the next run refuse the labels
    // sealed with the built-in one.
    QSettings().remove(QLatin1String(QuickConnectFromQR::kKeySetting));
}

void TestQuickConnectLinks::remoteLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("productId");
    QTest::addColumn<QString>("serial");

    const QString host = UrlLinkParser::shortLinkHost();
    QTest::newRow("app link")
        << "tamselo-connect://remote-product?installation=c0ffee&productid=A3C0&serial=HQ1" << true
        << true << "41920"
        << "HQ1";
    // The installation alone is enough: an id that is not hexadecimal is dropped and the search
    // still starts.
    QTest::newRow("unparsable product id")
        << "tamselo-connect://remote-product?installation=c0ffee&productid=zz" << true << true << ""
        << "";
    QTest::newRow("short link")
        << QStringLiteral("https://%1/tcrp?installation=c0ffee&productid=1").arg(host) << true
        << true << "1"
        << "";
    QTest::newRow("no installation")
        << "tamselo-connect://remote-product?productid=A3C0" << true << false << ""
        << "";
    // The program's own portal account, which nobody signed in to here.
    QTest::newRow("signed out")
        << "tamselo-connect://remote-product?installation=c0ffee&productid=A3C0" << false << false
        << ""
        << "";
}

void TestQuickConnectLinks::remoteLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, signedIn);
    QFETCH(bool, accepted);
    QFETCH(QString, productId);
    QFETCH(QString, serial);
    // Without this the decoder's own check answers, which finds no account because the session bus
    // address leads nowhere.
    if (signedIn)
        mQc->setSignInCheck([] { return true; });
    QSignalSpy started(mQc.get(), &QuickConnectFromQR::startDiscovery);
    QSignalSpy notSignedIn(mQc.get(), &QuickConnectFromQR::notSignedIntoQpn);
    deliver(link);

    QCOMPARE(started.size(), accepted ? 1 : 0);
    // Tells the two refusals apart: a link without an installation is turned down silently, while
    // a missing sign-in is reported once.
    QCOMPARE(notSignedIn.size(), signedIn ? 0 : 1);
    QCOMPARE(mQc->remoteInstallationId(), accepted ? QStringLiteral("c0ffee") : QString());
    QCOMPARE(mQc->productId(), productId);
    QCOMPARE(mQc->serialNumber(), serial);
}

// The time-out of a remote link resets, then says the installation was not
// found; a link that follows does not inherit that report.
void TestQuickConnectLinks::remoteTimeoutReportsNotFound()
{
    mQc->setSignInCheck([] { return true; });
    QStringList order;
    // Declared after order and so destroyed before it, which cuts both connections while the list
    // still exists. The decoder lives on until cleanup() and could otherwise write to a list that
    // is gone.
    QObject context;
    connect(mQc.get(), &QuickConnectFromQR::endDiscovery, &context, [&] { order << "end"; });
    connect(mQc.get(), &QuickConnectFromQR::remoteInstallationNotFound, &context,
            [&] { order << "not found"; });
    deliver(QStringLiteral("tamselo-connect://remote-product?installation=c0ffee"));
    // The first "end" comes from the reset when the link arrives, the other two entries from the
    // time-out, so the wait has to cover the full time-out plus the usual margin.
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, QuickConnectFromQR::kRemoteTimeoutMs + kWaitMs);
    QCOMPARE(order, (QStringList{"end", "end", "not found"}));
    QVERIFY(mQc->remoteInstallationId().isEmpty());

    order.clear();
    // Called directly, without the socket. The arriving link adds one "end" and the manual reset a
    // second; a "not found" here would be left over from the earlier time-out.
    mQc->handleUrl(QStringLiteral("tamselo-connect://remote-product?installation=c0ffee"));
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 1, kWaitMs);
    mQc->resetUrl();
    QCOMPARE(order, (QStringList{"end", "end"}));
}

// Needs no display, but does create the application object whose event loop the socket, the timers
// and the waiting macros depend on.
QTEST_GUILESS_MAIN(TestQuickConnectLinks)
#include "tst_quickconnectlinks.moc"

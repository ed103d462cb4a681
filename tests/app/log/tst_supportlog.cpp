/*
 * Exports a support log, takes it apart again and checks each section against text built by hand
 * or read from disk. One handler, made in initTestCase() with its data home in a temporary
 * directory, is shared by most of the tests, and the slots run in the order they are declared, so
 * state set by one is there for the next. The export is a qCompress() container, which
 * exportedText() opens and splitSections() cuts at the markers. The later tests check the
 * container itself, first with another zlib reader and then with files that readCompressedLog()
 * must turn into an empty string.
 */
#include "app/log/LogHandler.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <memory>

namespace {

// The section markers exactly, with the line feeds that end the section
// before them.
const QByteArray kHeaderMarker = "=== LogHeaderV01 " + QByteArray(90, '=') + '\n';
const QByteArray kLinesMarker = "=== LogLinesV01 " + QByteArray(90, '=') + '\n';
const QByteArray kEventsMarker = "\n=== EventLogV01 " + QByteArray(90, '=') + '\n';
const QByteArray kProductsMarker = "\n=== ProductDbV01 " + QByteArray(90, '=') + '\n';
// The search matches the whole marker, so the count of equals signs matters: 87 here, 90 in the
// others. The first of the two line feeds ends the last product row, which carries none of its
// own.
const QByteArray kNetworksMarker = "\n\n=== NetworkingDbV01 " + QByteArray(87, '=') + '\n';

// The text between the markers, without the markers themselves. Filled only when splitSections()
// returns true.
struct Sections
{
    QByteArray header, lines, events, products, networks;
};

// Splits the text at the five markers, which must come in order.
bool splitSections(const QByteArray& text, Sections& sections)
{
    if (!text.startsWith(kHeaderMarker))
        return false;
    // Each search starts where the one before it matched, which enforces the order. A miss gives
    // -1, which the next indexOf() takes as the last byte; no marker fits there, so the miss
    // carries through to the check below.
    const qsizetype lines = text.indexOf(kLinesMarker, kHeaderMarker.size());
    const qsizetype events = text.indexOf(kEventsMarker, lines);
    const qsizetype products = text.indexOf(kProductsMarker, events);
    const qsizetype networks = text.indexOf(kNetworksMarker, products);
    if (lines < 0 || events < 0 || products < 0 || networks < 0)
        return false;
    auto between = [&text](qsizetype from, qsizetype to) {
        return text.mid(from, to - from);
    };
    sections.header = between(kHeaderMarker.size(), lines);
    sections.lines = between(lines + kLinesMarker.size(), events);
    sections.events = between(events + kEventsMarker.size(), products);
    sections.products = between(products + kProductsMarker.size(), networks);
    sections.networks = text.mid(networks + kNetworksMarker.size());
    return true;
}

QByteArray readAll(const QString& path)
{
    // A file that can't be opened reads the same as an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The line under the heading of both tables, products and networks.
const QByteArray kRule(99, '-');

} // namespace

// The support log of a handler with a product source, checked by reading it
// back, by an outside inflater and section by section.
class tst_SupportLog : public QObject
{
    Q_OBJECT

private:
    // Declared before the handler, so that it is destroyed after it and the directory outlives the
    // handler.
    QTemporaryDir mHome;
    std::unique_ptr<LogHandler> mHandler;

    // Makes a new export on each call. Data that doesn't unpack gives an empty array, which
    // splitSections() then refuses.
    QByteArray exportedText() { return qUncompress(mHandler->getCompressedLog()); }

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        // Must come before the handler is made: Qt on Unix derives its data directories from this
        // variable.
        qputenv("XDG_DATA_HOME", mHome.path().toLocal8Bit());
        mHandler = std::make_unique<LogHandler>();
        // Leaves the event that sections() looks for. The last argument is the value that must not
        // turn up anywhere in the exported text.
        mHandler->logPinChange(QStringLiteral("HQ2001ABCDE"), 0xA042, QStringLiteral("uid"),
                               QStringLiteral("918273"));
        qDebug("support-log probe line");
    }

    // Has to stay ahead of sections(), which gives the shared handler its sources for good.
    void withoutStoreTablesAreEmpty()
    {
        // No product source handed over yet.
        Sections sections;
        QVERIFY(splitSections(exportedText(), sections));
        QVERIFY(sections.products.isEmpty());
        QVERIFY(sections.networks.isEmpty());
    }

    void sections()
    {
        // The values try the edges of the table: a percent sign and "%1" that must survive as
        // plain text, an empty name, a PID of 0x1 that must be padded to 0x0001, and a name and
        // serial wider than their columns.
        mHandler->setSupportLogProductSource(
            [] {
                return QList<SupportLogProduct>{
                    {QStringLiteral("Inverter 3000"), QStringLiteral("Garage 100% %1"), 0xA042,
                     QStringLiteral("HQ2001ABCDE")},
                    {QString(), QStringLiteral("Unknown"), 0x0012, QStringLiteral("S2")},
                    {QStringLiteral("A name longer than thirty-five columns"),
                     QStringLiteral("Roof"), 0x1, QStringLiteral("SERIAL-LONGER-THAN-12")}};
            },
            [] {
                return QList<SupportLogNetwork>{{QStringLiteral("7"), QStringLiteral("Home")},
                                                {QStringLiteral("12345"), QStringLiteral("Barn")}};
            });
        mHandler->setPlatformProductName(QStringLiteral("Default"));

        const QByteArray text = exportedText();
        Sections sections;
        QVERIFY(splitSections(text, sections));

        const QList<QByteArray> header = sections.header.split('\n');
        QCOMPARE(header.size(), 11); // ten lines, each with its line feed
        QVERIFY(header.last().isEmpty());
        // The patterns stand in the order of the header lines. A day below ten may be padded with
        // a space, as in "Mar  5", hence the space or digit before the day's last digit.
        const QStringList headerPatterns = {
            QStringLiteral(R"(TamseloConnect version: v6\.51)"),
            QStringLiteral(R"(Built with Qt %1 running on %2)")
                .arg(QRegularExpression::escape(QStringLiteral(QT_VERSION_STR)),
                     QRegularExpression::escape(QString::fromLatin1(qVersion()))),
            QStringLiteral(R"(Built on [A-Z][a-z]{2} [ \d]\d \d{4} at \d\d:\d\d:\d\d)"),
            QStringLiteral(R"(Built on %1 architecture, running on %2)")
                .arg(QSysInfo::buildCpuArchitecture(), QSysInfo::currentCpuArchitecture()),
            QStringLiteral(R"(Product name: Default)"),
            QStringLiteral(R"(Version: .*)"),
            QStringLiteral(R"(Screen size: \d+ \d+)"),
            QStringLiteral(R"(Physical DPI: [\d.e+-]+)"),
            QStringLiteral(R"(Logical DPI: [\d.e+-]+)"),
            QStringLiteral(R"(Device Pixel ratio:: [\d.e+-]+)"),
        };
        // Anchored at both ends, so extra text on a header line fails too.
        for (int i = 0; i < headerPatterns.size(); ++i) {
            const QRegularExpression pattern(QLatin1Char('^') + headerPatterns.at(i) +
                                             QLatin1Char('$'));
            QVERIFY2(pattern.match(QString::fromUtf8(header.at(i))).hasMatch(),
                     header.at(i).constData());
        }
        // The offscreen screen has a size; the header must show it.
        QVERIFY(!header.at(6).startsWith("Screen size: 0 "));

        // The buffered lines, the last without a line feed of its own.
        QVERIFY(sections.lines.contains("support-log probe line"));
        // The line feed before the events marker belongs to that marker.
        QVERIFY(!sections.lines.endsWith('\n'));

        // Every event-log file, raw, oldest first.
        QByteArray events;
        for (const QString& path : mHandler->eventLogFiles())
            events += readAll(path);
        QCOMPARE(sections.events, events);
        QVERIFY(sections.events.contains("\"PinChange\",\"uid\"\n"));

        // Rows begin with a line feed instead of ending with one. Text too wide for its column is
        // not cut: the 38 characters of the last name push the rest of that row three places right
        // of the 35-column layout.
        const QByteArray products =
            "Name                                | Custom name                  | "
            "PID      | Serial      \n" +
            kRule +
            "\nInverter 3000                       | Garage 100% %1               | "
            "0xA042   | HQ2001ABCDE "
            "\n                                    | Unknown                      | "
            "0x0012   | S2          "
            "\nA name longer than thirty-five columns | Roof                         | "
            "0x0001   | SERIAL-LONGER-THAN-12";
        QCOMPARE(sections.products, products);

        // The source gives an id and a name only, so the key column stays blank. The five digits
        // of 12345 overrun the id column by one.
        const QByteArray networks = "Id   | Key                              | Name\n" + kRule +
                                    "\n7    |                                  | Home"
                                    "\n12345 |                                  | Barn";
        QCOMPARE(sections.networks, networks);

        // No secret of the session reached the support log.
        QVERIFY(!text.contains("918273"));
    }

    void eventFileThatCannotBeReadLeavesItsErrorLine()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        // A handler of its own, so the removed file is not one the shared handler uses. It is
        // declared after its directory and so goes first.
        LogHandler handler;
        const QString path = handler.currentEventLogFile();
        QVERIFY(QFile::remove(path));

        Sections sections;
        QVERIFY(splitSections(qUncompress(handler.getCompressedLog()), sections));
        QCOMPARE(sections.events,
                 QStringLiteral("Error opening event log %1\n").arg(path).toUtf8());
        // The variable holds for the whole process, so the shared home is put back for the slots
        // that follow.
        qputenv("XDG_DATA_HOME", mHome.path().toLocal8Bit());
    }

    void readBackAndOutsideInflater()
    {
        // Taken once and used for every comparison below, since another export could hold other
        // lines.
        const QByteArray compressed = mHandler->getCompressedLog();
        const QByteArray text = qUncompress(compressed);
        QVERIFY(!text.isEmpty());
        // Length first, big-endian; then a zlib stream at the best level.
        QCOMPARE(qFromBigEndian<quint32>(compressed.constData()), quint32(text.size()));
        QCOMPARE(quint8(compressed.at(4)), quint8(0x78));
        QCOMPARE(quint8(compressed.at(5)), quint8(0xDA));

        const QString path = mHome.filePath(QStringLiteral("report.log"));
        QVERIFY(writeFile(path, compressed));
        QCOMPARE(mHandler->readCompressedLog(QUrl::fromLocalFile(path)), QString::fromUtf8(text));

        QProcess inflater;
        // The script skips the four length bytes, because zlib.decompress() expects the bare
        // stream. A wrong length trips the assert and shows up as a non-zero exit code.
        inflater.start(QStringLiteral(TC_PYTHON3),
                       {QStringLiteral("-c"),
                        QStringLiteral("import zlib,sys\n"
                                       "d=open(sys.argv[1],'rb').read()\n"
                                       "t=zlib.decompress(d[4:])\n"
                                       "assert int.from_bytes(d[:4],'big')==len(t)\n"
                                       "sys.stdout.buffer.write(t)\n"),
                        path});
        QVERIFY(inflater.waitForFinished(30000));
        QCOMPARE(inflater.exitCode(), 0);
        const QByteArray outside = inflater.readAllStandardOutput();
        QCOMPARE(outside.size(), text.size());
        // Compared by section, so that a failure names the part that differs.
        Sections ours, theirs;
        QVERIFY(splitSections(text, ours));
        QVERIFY(splitSections(outside, theirs));
        QCOMPARE(theirs.header, ours.header);
        QCOMPARE(theirs.lines, ours.lines);
        QCOMPARE(theirs.events, ours.events);
        QCOMPARE(theirs.products, ours.products);
        QCOMPARE(theirs.networks, ours.networks);
    }

    void foreignFilesReadAsEmpty_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("bytes");

        const QByteArray valid = qCompress(QByteArray("=== some text"), 9);
        QTest::newRow("missing file") << false << QByteArray();
        QTest::newRow("empty file") << true << QByteArray();
        // Its first four bytes, "just", read as a big-endian length of 1,786,082,164.
        QTest::newRow("plain text") << true << QByteArray("just a text file, no container\n");
        // Loses the stream's four-byte checksum and the last two bytes of data before it.
        QTest::newRow("cut short") << true << valid.left(valid.size() - 6);
        // Keeps the length and the two zlib header bytes. The 0xff after them announces a deflate
        // block type that doesn't exist.
        QTest::newRow("damaged stream") << true << (valid.left(6) + QByteArray(20, '\xff'));
        // A sound stream behind a size no report reaches: refused before
        // anything is allocated for it.
        QByteArray oversized = valid;
        // One byte over the limit, the smallest size that must be refused. Writing through data()
        // detaches the copy, so valid stays whole for the next row.
        qToBigEndian<quint32>(quint32(LogHandler::MaxSupportLogSize + 1), oversized.data());
        QTest::newRow("declares more than a report holds") << true << oversized;
        QByteArray huge = valid;
        qToBigEndian<quint32>(0xFFFFFFFFu, huge.data());
        QTest::newRow("declares 4 GiB") << true << huge;
    }

    void foreignFilesReadAsEmpty()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, bytes);

        const QString path = mHome.filePath(QStringLiteral("foreign.log"));
        // All rows use the same path, so a file left by another row must go before the
        // missing-file case can hold.
        QFile::remove(path);
        if (exists)
            QVERIFY(writeFile(path, bytes));
        QCOMPARE(mHandler->readCompressedLog(QUrl::fromLocalFile(path)), QString());
    }

    void remoteUrlIsNotFetched()
    {
        QCOMPARE(mHandler->readCompressedLog(QUrl(QStringLiteral("http://127.0.0.1:1/x.log"))),
                 QString());
    }
};

// The screen size and DPI lines of the header need a GUI application, which QTEST_MAIN creates
// when built with Qt Gui.
QTEST_MAIN(tst_SupportLog)
#include "tst_supportlog.moc"

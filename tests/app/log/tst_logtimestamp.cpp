#include "app/log/LogTimeStamp.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <ctime>

// Log time stamps keep a zone's offset from UTC between look-ups; around a
// change of summer time they must still give the local time the C library
// gives. The zone is a POSIX rule, so no zone database is needed.
class tst_LogTimeStamp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before anything has asked for a local time in this process.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }

    void localTime_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("local");
        // In order of time and back again, so a kept offset is used across
        // each change unless the look-up happens again.
        QTest::newRow("winter") << "2026-03-29T00:59:59.999Z"
                                << "2026-03-29T01:59:59.999";
        QTest::newRow("summer starts") << "2026-03-29T01:00:00.000Z"
                                       << "2026-03-29T03:00:00.000";
        QTest::newRow("summer") << "2026-10-25T00:59:59.999Z"
                                << "2026-10-25T02:59:59.999";
        QTest::newRow("summer ends") << "2026-10-25T01:00:00.000Z"
                                     << "2026-10-25T02:00:00.000";
        QTest::newRow("same quarter") << "2026-10-25T01:14:59.999Z"
                                      << "2026-10-25T02:14:59.999";
        QTest::newRow("back in summer") << "2026-10-25T00:45:00.001Z"
                                        << "2026-10-25T02:45:00.001";
        QTest::newRow("leap day") << "2028-02-29T23:30:00.500Z"
                                  << "2028-03-01T00:30:00.500";
        QTest::newRow("year end") << "2026-12-31T23:59:59.999Z"
                                  << "2027-01-01T00:59:59.999";
        // The second's text is kept between lines: the same second again
        // with other milliseconds, the same wall-clock second an hour apart
        // (the hour that summer's end repeats), and a second before 1970.
        QTest::newRow("same second") << "2026-12-31T23:59:59.001Z"
                                     << "2027-01-01T00:59:59.001";
        QTest::newRow("repeated hour, summer") << "2026-10-25T00:30:00.250Z"
                                               << "2026-10-25T02:30:00.250";
        QTest::newRow("repeated hour, winter") << "2026-10-25T01:30:00.750Z"
                                               << "2026-10-25T02:30:00.750";
        QTest::newRow("before 1970") << "1969-12-31T22:59:59.500Z"
                                     << "1969-12-31T23:59:59.500";
    }

    void localTime()
    {
        QFETCH(QString, utc);
        QFETCH(QString, local);
        const qint64 ms = QDateTime::fromString(utc, Qt::ISODateWithMs).toMSecsSinceEpoch();
        QCOMPARE(QString::fromLatin1(LogTimeStamp::text(ms)), local);
        // The same through Qt's own local-time conversion.
        QCOMPARE(
            QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
            local);
    }
};

QTEST_GUILESS_MAIN(tst_LogTimeStamp)
#include "tst_logtimestamp.moc"

/*
 * Checks that secrets show in the log as a marker with their byte count, and that payloads of
 * registers marked secret are masked in the same way. Streaming is tested on plain QDebug strings
 * and through the logger, whose last message a small destination keeps. Register marks outlive a
 * single test and are not taken back here, so the two register tests use separate ranges.
 */
#include "platform/logcore/LogSecret.h"
#include "platform/qslog/QsLog.h"

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Keeps the newest message and drops the ones before it. Writer and reader take the same mutex, so
// a message logged from another thread cannot be read half replaced.
class LastMessage : public QsLogging::Destination
{
public:
    void write(const QString& message, QsLogging::Level) override
    {
        QMutexLocker lock(&mMutex);
        mLast = message;
    }
    bool isValid() override { return true; }
    QString last()
    {
        QMutexLocker lock(&mMutex);
        // The returned copy is made before the locker lets go of the mutex.
        return mLast;
    }

private:
    QMutex mMutex;
    QString mLast;
};

} // namespace

class tst_LogSecret : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QsLogging::Logger::instance().setIncludeLogLevel(false);
        QsLogging::Logger::instance().setIncludeTimestamp(false);
        // The lowest threshold, so the info line in streamsOnlyTheMarker() is not filtered out.
        QsLogging::Logger::instance().setLoggingLevel(QsLogging::TraceLevel);
        QsLogging::Logger::instance().addDestination(mKit);
    }

    void streamsOnlyTheMarker_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // secret handed over as bytes
        QTest::addColumn<QString>("text");     // the same secret as text
        QTest::addColumn<QString>("marker");

        QTest::newRow("pin") << QByteArray("1234") << "1234"
                             << "<redacted:4 bytes>";
        QTest::newRow("empty") << QByteArray() << ""
                               << "<redacted:0 bytes>";
        // The ä takes two bytes in UTF-8, so four characters count as five bytes.
        QTest::newRow("utf-8 counted in bytes") << QByteArray("p\xc3\xa4ss") << "p\xc3\xa4ss"
                                                << "<redacted:5 bytes>";
        // 32 hex digits make 16 bytes. The text stays empty because this key has no text form.
        QTest::newRow("binary key") << QByteArray::fromHex("00112233445566778899aabbccddeeff")
                                    << QString() << "<redacted:16 bytes>";
    }

    void streamsOnlyTheMarker()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, marker);

        QString spaced;
        // The temporary QDebug ends with the statement, so the string is complete on the next
        // line. By default it puts a space after each item, hence the one after "end". The marker
        // must come out without quotes.
        QDebug(&spaced) << "pin" << kxlog::secret(bytes) << "end";
        QCOMPARE(spaced, QStringLiteral("pin %1 end ").arg(marker));

        QString packed;
        QDebug(&packed).nospace().noquote() << "pin=" << kxlog::secret(bytes) << ";";
        QCOMPARE(packed, QStringLiteral("pin=%1;").arg(marker));

        // Compared right after the statement, so the message has to reach mKit within it.
        QLOG_INFO() << kxlog::secret(bytes);
        QCOMPARE(mKit->last(), marker);

        // Rows without text skip the QString and const char* forms. A const char* carries no
        // length, and the binary key begins with a zero byte, where a C string would already end.
        if (!text.isEmpty()) {
            QCOMPARE(kxlog::secret(text).toString(), marker);
            QCOMPARE(kxlog::secret(bytes.constData()).toString(), marker);
        }
    }

    void secretRegisters()
    {
        const QByteArray payload = QByteArray::fromHex("01abff");
        // Has to come before the marking below, as nothing here removes a mark again.
        QVERIFY(!kxlog::isSecretRegister(0x0100));
        QCOMPARE(kxlog::payloadForLog(0x0100, payload), QStringLiteral("01abff"));

        // One register in the middle and both ends of the 16-bit range. The checks after them
        // probe the direct neighbours, where a mark set one place off would show.
        kxlog::markSecretRegister(0x0100);
        kxlog::markSecretRegister(0xFFFF);
        kxlog::markSecretRegister(0x0000);
        QVERIFY(kxlog::isSecretRegister(0x0100));
        QVERIFY(kxlog::isSecretRegister(0xFFFF));
        QVERIFY(kxlog::isSecretRegister(0x0000));
        QVERIFY(!kxlog::isSecretRegister(0x00FF));
        QVERIFY(!kxlog::isSecretRegister(0x0101));
        QVERIFY(!kxlog::isSecretRegister(0xFFFE));
        QCOMPARE(kxlog::payloadForLog(0x0100, payload), QStringLiteral("<redacted:3 bytes>"));
        QCOMPARE(kxlog::payloadForLog(0x0101, payload), QStringLiteral("01abff"));
        // An unmarked register with no payload gives an empty text, not a marker.
        QCOMPARE(kxlog::payloadForLog(0x0101, QByteArray()), QString());
    }

    void concurrentMarkingLosesNothing()
    {
        // Neighbouring registers share storage; each thread marks every
        // fourth one, all starting together, so updates lost between threads
        // show as gaps.
        constexpr int threadCount = 4;
        // 0x2000 up to but not including 0xA000 is 32768 registers, 8192 for each thread. The
        // range stays clear of the registers that secretRegisters() marks or expects unmarked.
        constexpr int first = 0x2000;
        constexpr int end = 0xA000;
        std::atomic<int> waiting{threadCount};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back(QThread::create([t, &waiting] {
                waiting.fetch_sub(1);
                // Each thread counts itself in and spins until the count is zero, so none marks
                // before the last one has arrived. All four must therefore be started, or the
                // others would spin on.
                while (waiting.load() > 0) {
                }
                // Thread 1, for example, marks 0x2001, 0x2005, 0x2009 and so on.
                for (int reg = first + t; reg < end; reg += threadCount)
                    kxlog::markSecretRegister(quint16(reg));
            }));
        }
        for (auto& thread : threads)
            thread->start();
        // The threads hold a reference to the local counter and must end before it goes; the
        // checks also need every mark in place.
        for (auto& thread : threads)
            QVERIFY(thread->wait(10000));

        for (int reg = first; reg < end; ++reg)
            QVERIFY2(kxlog::isSecretRegister(quint16(reg)), qPrintable(QString::number(reg, 16)));
        // The registers just outside the range must still be unmarked.
        QVERIFY(!kxlog::isSecretRegister(first - 1));
        QVERIFY(!kxlog::isSecretRegister(end));
    }

private:
    // Shared between the logger and the test, which reads the last message from it.
    std::shared_ptr<LastMessage> mKit = std::make_shared<LastMessage>();
};

QTEST_GUILESS_MAIN(tst_LogSecret)
#include "tst_logsecret.moc"

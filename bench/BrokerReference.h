#pragma once

// What the broker benchmarks share: waiting on the event loop, their
// "--name=N" options, and mosquitto_sub as the reference receiver of a
// burst, stamping each value's arrival itself (wall clock) so that its time
// does not depend on when the busy benchmark thread reads its output.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace brokerbench {

constexpr int kWaitMs = 60000;

template <typename Condition> bool waitFor(Condition condition, int timeoutMs = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The value of "--name=N" (at least 1), or `fallback`.
inline int parseOption(int argc, char** argv, const char* prefix, int fallback)
{
    const size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, length) == 0)
            return std::max(1, std::atoi(argv[i] + length));
    }
    return fallback;
}

// mosquitto_sub on one filter, for a fixed number of values.
class Reference
{
public:
    // Starts it and calls `probe` (which publishes one value under the
    // filter) until a value reaches it. False when it never subscribed.
    bool start(quint16 port, const QString& filter, int values, const std::function<void()>& probe)
    {
        mSub.start(QStringLiteral("mosquitto_sub"),
                   {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                    QString::number(port), QStringLiteral("-t"), filter, QStringLiteral("-C"),
                    QString::number(values), QStringLiteral("-F"), QStringLiteral("%U")});
        return waitFor([&] {
            probe();
            mSub.waitForReadyRead(20);
            mOut += mSub.readAllStandardOutput();
            return !mOut.isEmpty();
        });
    }
    // Values received so far; the probes count among its values.
    int received() const { return int(mOut.count('\n')); }
    // Waits for the last value and gives the milliseconds from
    // `wallStartMs` (epoch milliseconds) to its arrival, at least 1.
    qint64 finish(double wallStartMs)
    {
        waitFor([&] {
            mOut += mSub.readAllStandardOutput();
            return mSub.state() == QProcess::NotRunning;
        });
        mOut += mSub.readAllStandardOutput();
        const QByteArrayList stamps = mOut.trimmed().split('\n');
        return std::max<qint64>(1, qint64(stamps.last().toDouble() * 1000.0 - wallStartMs));
    }

private:
    QProcess mSub;
    QByteArray mOut;
};

} // namespace brokerbench

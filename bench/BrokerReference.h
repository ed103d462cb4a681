#pragma once

// mosquitto_sub as the broker benchmarks' reference receiver of a burst,
// stamping each value's arrival itself (wall clock) so that its time does
// not depend on when the busy benchmark thread reads its output.

#include "bench/BenchLoop.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <functional>

namespace brokerbench {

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
        return BenchLoop::waitFor([&] {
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
        BenchLoop::waitFor([&] {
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

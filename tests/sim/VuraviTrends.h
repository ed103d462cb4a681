#pragma once

#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QStringList>

class QTimer;

// The stored trends of a simulated device: up to eight trends of one
// register each, every trend split into sub-trends with their own time step
// and capacity, a sample clock that runs only while the device is powered,
// reboots, time tuples and the "/Trends" registers the program reads them
// through. It takes the get and set requests of those registers from the
// simulator and passes every other request on.
//
// Decisions where the device's behaviour is not written down:
// - A push (trend, time reference E, count c) is served by the finest
//   sub-trend (lowest index) that holds a sample at or before E: its
//   newest sample at or before E first, then older ones, at most c and at
//   most what fits one 64-byte frame. No such sample gives the empty reply
//   (trend index, then zeros).
// - The clock advances one tick on a power-up, and the reboot is recorded at
//   that tick: samples from the reboot's time reference on belong to the new
//   power-up period.
// - Sample values are a fixed function of trend and time reference, so a
//   test knows every value the device ever held.
class VuraviTrends : public QObject
{
    Q_OBJECT
public:
    struct SubTrend
    {
        quint32 step = 60;
        quint32 capacity = 1440;
    };
    struct Trend
    {
        quint16 kxreg = 0;
        int sampleSize = 2; // bytes: 1, 2 or 4
        QList<SubTrend> subTrends;
    };
    enum class PushFault {
        None,
        Drop,    // the k-th push is acknowledged, its reply never comes
        Empty,   // the k-th push gets the empty reply
        Refuse,  // the k-th push is refused with a parameter error
        Silence, // from the k-th push on, nothing is answered
    };
    Q_ENUM(PushFault)

    static constexpr int kFrameBytes = 64; // longest payload of one frame
    static constexpr int kReplyHeader = 8;

    explicit VuraviTrends(VuraviSimulator& sim, QObject* parent = nullptr);
    ~VuraviTrends() override;

    // The trend sets of the shipped profiles.
    static QList<Trend> solarChargerTrends();
    static QList<Trend> batteryMonitorTrends();
    // Replaces the trends; the history starts empty at the current clock.
    void setTrends(const QList<Trend>& trends);
    QList<Trend> trends() const { return m_trends; }

    // The clock: `wall` is UTC seconds, running also while the device is off.
    void setWallClock(qint64 secs);
    qint64 wallClock() const { return m_wall; }
    quint32 timeRef() const { return m_timeRef; }
    bool isPowered() const { return m_powered; }
    // Powered time passing: clock and wall move, samples are taken.
    void advance(quint32 seconds);
    // Off for `offSeconds`, then on again: a reboot is recorded and the
    // active time tuple is gone.
    void reboot(quint32 offSeconds);
    // Time passing on its own, a second a second (by hand: vuravisim).
    void setRealTime(bool on);

    // What the device holds.
    int pushSize(int trend) const;                              // samples one push may carry
    QList<quint32> heldTimeRefs(int trend, int subTrend) const; // newest first
    QByteArray rawSample(int trend, quint32 timeRef) const;
    // The UTC time at which the sample clock read `timeRef`, -1 when it
    // never did.
    qint64 wallAt(quint32 timeRef) const;
    QList<quint32> reboots() const { return m_reboots; }
    QList<QPair<quint32, quint32>> timeTuples() const { return m_tuples; }
    bool hasActiveTuple() const { return m_hasActive; }
    int pushRequests() const { return m_pushRequests; }
    int clearCount() const { return m_clears; }

    void setPushFault(PushFault fault, int k = 1);
    void setRefuseList(bool on) { m_refuseList = on; }
    // Control words after "trend": advance N, reboot OFF, realtime on|off,
    // fault drop|empty|refuse|silence [K], fault none, refuse-list on|off.
    bool apply(const QStringList& words, QString* why);

signals:
    void pushAnswered(int trend, quint32 timeRef, int samples);
    void cleared();

private:
    struct Period
    {
        quint32 timeRefStart = 0;
        qint64 wallStart = 0;
    };

    void install();
    bool onGet(const VuraviSimulator::HexRequest& request);
    bool onSet(const VuraviSimulator::HexRequest& request);
    void answer(quint8 command, quint16 id, quint8 flags, const QByteArray& data);
    QByteArray configPayload(int trend) const;
    QByteArray timeRefsPayload(int trend) const;
    QByteArray tupleList(quint32 atOrBefore) const;
    QByteArray rebootList(quint32 atOrBefore) const;
    QByteArray pushReply(int trend, quint32 timeRef, int count) const;
    // Oldest and newest sample of a sub-trend; false when it holds none.
    bool heldRange(int trend, int subTrend, quint32* oldest, quint32* newest) const;

    VuraviSimulator& m_sim;
    VuraviSimulator::CommandHandler m_nextGet;
    VuraviSimulator::CommandHandler m_nextSet;
    QList<Trend> m_trends;
    QList<QList<quint32>> m_firstSample; // per trend and sub-trend: first sample taken
    qint64 m_wall = 1700000000;
    quint32 m_timeRef = 100000;
    bool m_powered = true;
    QList<Period> m_periods;
    QList<quint32> m_reboots;                // newest first
    QList<QPair<quint32, quint32>> m_tuples; // newest first
    bool m_hasActive = false;
    QPair<quint32, quint32> m_active;
    PushFault m_fault = PushFault::None;
    int m_faultAt = 0;
    int m_pushRequests = 0;
    bool m_refuseList = false;
    int m_clears = 0;
    QTimer* m_realTime = nullptr;
};

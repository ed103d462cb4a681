/*
 * Answers get and set requests for the trend registers by computing the replies from a sample
 * clock; no sample is stored. Each sub-trend keeps just the time reference of its first sample,
 * and heldRange() derives from that and m_timeRef what is held now. The config, time-reference and
 * push replies all build on heldRange(). Requests that onGet() or onSet() decline go to the
 * handlers that were in place before. Both decline everything until setTrends() has supplied at
 * least one trend.
 */
#include "tests/sim/VuraviTrends.h"

#include "transport/KxRegisterIds.h"

#include <QtCore/QTimer>
#include <QtCore/QtEndian>

namespace {

constexpr quint8 kTrendGet = 0x7;
constexpr quint8 kTrendSet = 0x8;
constexpr quint8 kTrendNotSupported = 0x02;
constexpr quint8 kTrendParameterError = 0x04;
// Marks an absent time reference in replies. As the largest quint32 it also serves as "no limit"
// when passed to tupleList() and rebootList().
constexpr quint32 kTrendInvalid = 0xFFFFFFFF;

// Low byte first: trendLe(0x1234, 2) gives 34 12. At most 8 bytes, the width of the shifted value.
QByteArray trendLe(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// The caller must have checked that four bytes exist from offset on.
quint32 trendWord(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

VuraviTrends::VuraviTrends(VuraviSimulator& sim, QObject* parent) : QObject(parent), m_sim(sim)
{
    install();
    // A boot loader replaces the handlers; the application brings ours back.
    connect(&m_sim, &VuraviSimulator::modeChanged, this, [this](VuraviSimulator::Mode mode) {
        if (mode == VuraviSimulator::Mode::Application)
            install();
    });
    // The first period; setWallClock() calls last() on this list and so needs it never to be
    // empty.
    m_periods.append({m_timeRef, m_wall});
}

VuraviTrends::~VuraviTrends() = default;

void VuraviTrends::install()
{
    // The previous handlers must be fetched before ours are set. Fetched afterwards, m_nextGet
    // would be our own lambda and a declined request would call itself without end.
    m_nextGet = m_sim.commandHandler(kTrendGet);
    m_nextSet = m_sim.commandHandler(kTrendSet);
    m_sim.setCommandHandler(kTrendGet, [this](const VuraviSimulator::HexRequest& r) {
        if (!onGet(r) && m_nextGet)
            m_nextGet(r);
    });
    m_sim.setCommandHandler(kTrendSet, [this](const VuraviSimulator::HexRequest& r) {
        if (!onSet(r) && m_nextSet)
            m_nextSet(r);
    });
}

QList<VuraviTrends::Trend> VuraviTrends::solarChargerTrends()
{
    // Battery voltage, solar voltage, solar power, load current, battery
    // temperature: a day of minutes and a month of quarter hours each.
    const QList<SubTrend> split{{60, 1440}, {900, 2976}};
    return {{0xED8D, 2, split},
            {0xEDBB, 2, split},
            {0xEC8A, 2, split},
            {0xEC89, 2, split},
            {0xEC88, 2, split}};
}

QList<VuraviTrends::Trend> VuraviTrends::batteryMonitorTrends()
{
    // 60 s times 1440 is one day; 900 s times 2976 is 31 days.
    const QList<SubTrend> split{{60, 1440}, {900, 2976}};
    return {{0xED8D, 2, split}, {0xED8C, 4, split}, {0xEC87, 2, split}, {0xEC86, 2, split}};
}

void VuraviTrends::setTrends(const QList<Trend>& trends)
{
    // Entries past the eighth are dropped silently: the replies have room for eight register ids
    // and the handlers test for eight indexes.
    m_trends = trends.mid(0, 8);
    m_firstSample.clear();
    // m_firstSample must keep the shape of m_trends, because heldRange() uses the same indexes on
    // both. The first sample lies after the current tick: at 100000 it becomes 100001, so a 60 s
    // sub-trend stays empty until 100020.
    for (const Trend& t : std::as_const(m_trends))
        m_firstSample.append(QList<quint32>(t.subTrends.size(), m_timeRef + 1));
}

void VuraviTrends::setWallClock(qint64 secs)
{
    m_wall = secs;
    // Moves the start of the current period so that wallAt(m_timeRef) gives secs. With a period
    // begun at 100000 and the clock at 100050, setting 5000 makes the start 4950. Earlier periods
    // keep their times.
    m_periods.last().wallStart = secs - (m_timeRef - m_periods.last().timeRefStart);
}

void VuraviTrends::advance(quint32 seconds)
{
    if (!m_powered)
        return;
    m_timeRef += seconds;
    m_wall += seconds;
}

void VuraviTrends::reboot(quint32 offSeconds)
{
    // The sample clock stands still while the device is off, then both clocks move by the one
    // power-up tick. After 10 s off, wall time is 11 s later but m_timeRef just 1 higher, which is
    // why a new period has to be recorded.
    m_wall += offSeconds + 1;
    m_timeRef += 1;
    m_reboots.prepend(m_timeRef);
    m_periods.append({m_timeRef, m_wall});
    // Lets the next write of a time tuple be taken. Tuples already in m_tuples stay listed.
    m_hasActive = false;
}

void VuraviTrends::setRealTime(bool on)
{
    if (!on) {
        delete m_realTime;
        m_realTime = nullptr;
        return;
    }
    // A second "on" keeps the running timer; another one beside it would advance the clock twice a
    // second.
    if (m_realTime)
        return;
    m_realTime = new QTimer(this);
    connect(m_realTime, &QTimer::timeout, this, [this] { advance(1); });
    m_realTime->start(1000);
}

// 56 bytes remain after the header: 56 samples of 1 byte, 28 of 2 or 14 of 4. The cap of 255 keeps
// the result within the single byte configPayload() sends, and qMax() avoids dividing by a zero
// size.
int VuraviTrends::pushSize(int trend) const
{
    const int size = trend < m_trends.size() ? m_trends.at(trend).sampleSize : 2;
    return qMin(255, (kFrameBytes - kReplyHeader) / qMax(1, size));
}

// Samples sit on multiples of the step. With step 60, first sample 100001 and the clock at 100100,
// the newest is 100080 and the oldest 100020. Both indexes must be valid, and the outputs are
// written only when the result is true.
bool VuraviTrends::heldRange(int trend, int subTrend, quint32* oldest, quint32* newest) const
{
    const SubTrend& s = m_trends.at(trend).subTrends.at(subTrend);
    if (s.step == 0 || s.capacity == 0)
        return false;
    const quint32 first = m_firstSample.at(trend).at(subTrend);
    const quint32 last = m_timeRef / s.step * s.step;
    if (last < first)
        return false;
    // Rounds up to the next multiple of the step, as no sample lies between first and that point.
    const quint32 firstAligned = (first + s.step - 1) / s.step * s.step;
    if (last < firstAligned)
        return false;
    // A full sub-trend spans one step less than its capacity: 1440 samples of 60 s cover 86340 s.
    // Anything older is forgotten by moving the oldest reference up. 64 bits keep the product from
    // wrapping.
    const quint64 span = quint64(s.capacity - 1) * s.step;
    *newest = last;
    *oldest = quint64(last) - firstAligned > span ? quint32(last - span) : firstAligned;
    return true;
}

QList<quint32> VuraviTrends::heldTimeRefs(int trend, int subTrend) const
{
    QList<quint32> refs;
    quint32 oldest = 0;
    quint32 newest = 0;
    if (!heldRange(trend, subTrend, &oldest, &newest))
        return refs;
    const quint32 step = m_trends.at(trend).subTrends.at(subTrend).step;
    // t is unsigned, so with an oldest reference of 0 the first test alone would never fail; t > 0
    // ends the loop.
    for (quint64 t = newest; t >= oldest && t > 0; t -= step)
        refs.append(quint32(t));
    return refs;
}

QByteArray VuraviTrends::rawSample(int trend, quint32 timeRef) const
{
    const int size = m_trends.at(trend).sampleSize;
    // Below every invalid raw value of the types, signed or not.
    const quint64 range = size == 1 ? 100 : size == 2 ? 30000 : 1000000;
    // Trend 1 at 100000 with 2 bytes: 1666 * 37 + 1000 + 40 = 62682, modulo 30000 gives 2682. The
    // sub-trend plays no part, so sub-trends of one trend agree wherever their time references
    // meet.
    return trendLe((quint64(timeRef) / 60 * 37 + quint64(trend) * 1000 + timeRef % 60) % range,
                   size);
}

qint64 VuraviTrends::wallAt(quint32 timeRef) const
{
    // Searched from the newest period back, so a reference after a reboot is counted from that
    // power-up and not from an earlier start.
    for (int i = int(m_periods.size()) - 1; i >= 0; --i) {
        if (m_periods.at(i).timeRefStart <= timeRef || i == 0)
            return m_periods.at(i).wallStart + (qint64(timeRef) - m_periods.at(i).timeRefStart);
    }
    return -1;
}

void VuraviTrends::setPushFault(PushFault fault, int k)
{
    m_fault = fault;
    // Counted from the pushes already received: after 5 of them, k = 2 hits the seventh. A k below
    // 1 counts as 1.
    m_faultAt = m_pushRequests + qMax(1, k);
}

// The reply has the layout the handlers expect of a request: id in two bytes, one flags byte, then
// data from byte 3.
void VuraviTrends::answer(quint8 command, quint16 id, quint8 flags, const QByteArray& data)
{
    m_sim.sendHexFrame(command, trendLe(id, 2) + char(flags) + data);
}

QByteArray VuraviTrends::configPayload(int trend) const
{
    const Trend& t = m_trends.at(trend);
    QByteArray out;
    out.append(char(t.subTrends.size()));
    out.append(char(pushSize(trend)));
    for (int k = 0; k < 8; ++k) {
        if (k < t.subTrends.size()) {
            // The number of samples held at this moment, not the capacity, so it grows as the
            // clock advances.
            out += trendLe(heldTimeRefs(trend, k).size(), 2);
            out += trendLe(t.subTrends.at(k).step, 2);
        } else {
            // Unused slots are filled too, which keeps the payload at 34 bytes for any number of
            // sub-trends.
            out += trendLe(0xFFFF, 2) + trendLe(0xFFFF, 2);
        }
    }
    return out;
}

QByteArray VuraviTrends::timeRefsPayload(int trend) const
{
    QByteArray out;
    for (int k = 0; k < 8; ++k) {
        quint32 oldest = 0;
        quint32 newest = kTrendInvalid;
        // The index test must come first, because heldRange() does not check the sub-trend index
        // itself.
        if (k >= m_trends.at(trend).subTrends.size() || !heldRange(trend, k, &oldest, &newest))
            newest = kTrendInvalid;
        out += trendLe(newest, 4);
    }
    return out;
}

QByteArray VuraviTrends::tupleList(quint32 atOrBefore) const
{
    QByteArray out;
    for (const auto& [ref, ts] : m_tuples) {
        // The list is newest first, so when more than eight tuples qualify the newest eight are
        // sent. Testing for equality is enough: each entry adds 8 bytes and the frame size is a
        // multiple of that.
        if (out.size() == kFrameBytes)
            break;
        if (ref <= atOrBefore)
            out += trendLe(ref, 4) + trendLe(ts, 4);
    }
    return out.leftJustified(kFrameBytes, char(0xFF));
}

QByteArray VuraviTrends::rebootList(quint32 atOrBefore) const
{
    QByteArray out;
    for (quint32 ref : m_reboots) {
        // As in tupleList(), but with 4 bytes an entry, so up to sixteen reboots fit.
        if (out.size() == kFrameBytes)
            break;
        if (ref <= atOrBefore)
            out += trendLe(ref, 4);
    }
    return out.leftJustified(kFrameBytes, char(0xFF));
}

QByteArray VuraviTrends::pushReply(int trend, quint32 timeRef, int count) const
{
    const Trend& t = m_trends.at(trend);
    for (int k = 0; k < t.subTrends.size(); ++k) {
        quint32 oldest = 0;
        quint32 newest = 0;
        if (!heldRange(trend, k, &oldest, &newest) || timeRef < oldest)
            continue;
        const quint32 step = t.subTrends.at(k).step;
        // A reference beyond the newest sample is pulled back to it. The result is never below
        // oldest, which is itself a multiple of the step, so the subtraction in the next line
        // cannot wrap.
        const quint32 first = qMin(newest, timeRef / step * step);
        // With oldest 100020, first 100080 and step 60, two samples are available. The smallest of
        // that, the requested count and the push size wins; a count of 0 gives a header without
        // samples.
        const int n = int(qMin<quint64>(qMin(count, pushSize(trend)), (first - oldest) / step + 1));
        QByteArray out =
            QByteArray(1, char(trend)) + trendLe(first, 4) + char(n) + trendLe(step, 2);
        for (int i = 0; i < n; ++i)
            out += rawSample(trend, first - quint32(i) * step);
        return out;
    }
    return QByteArray(1, char(trend)) + QByteArray(kReplyHeader - 1, '\0');
}

bool VuraviTrends::onGet(const VuraviSimulator::HexRequest& request)
{
    // Two id bytes and one flags byte are the least a request needs. Returning false hands it to
    // the previous handler.
    if (request.bytes.size() < 3 || m_trends.isEmpty())
        return false;
    const quint16 id = qFromLittleEndian<quint16>(request.bytes.constData());
    // Signed differences, so that an id below the base turns negative and fails the range test.
    const int n = int(id) - KxReg::TrendConfig0;
    const int r = int(id) - KxReg::TrendTimeRefs0;
    if (n >= 0 && n < 8) {
        if (n >= m_trends.size())
            answer(kTrendGet, id, 0x01, {});
        else
            answer(kTrendGet, id, 0, configPayload(n));
        return true;
    }
    if (r >= 0 && r < 8) {
        if (r >= m_trends.size())
            answer(kTrendGet, id, 0x01, {});
        else
            answer(kTrendGet, id, 0, timeRefsPayload(r));
        return true;
    }
    switch (id) {
    case KxReg::TrendAvailableKxregs: {
        if (m_refuseList) {
            answer(kTrendGet, id, kTrendNotSupported, {});
            return true;
        }
        QByteArray ids;
        for (const Trend& t : std::as_const(m_trends))
            ids += trendLe(t.kxreg, 2);
        // Eight slots of two bytes; FF fills those without a trend.
        answer(kTrendGet, id, 0, ids.leftJustified(16, char(0xFF)));
        return true;
    }
    case KxReg::TrendLastTimeRef:
        answer(kTrendGet, id, 0, trendLe(m_timeRef, 4));
        return true;
    case KxReg::TrendActiveTimeTuple:
        answer(kTrendGet, id, 0,
               m_hasActive ? trendLe(m_active.first, 4) + trendLe(m_active.second, 4)
                           : trendLe(kTrendInvalid, 8));
        return true;
    case KxReg::TrendTimeTupleList:
        answer(kTrendGet, id, 0, tupleList(kTrendInvalid));
        return true;
    case KxReg::TrendRebootList:
        answer(kTrendGet, id, 0, rebootList(kTrendInvalid));
        return true;
    case KxReg::TrendClear:
        answer(kTrendGet, id, 0, QByteArray(1, '\0'));
        return true;
    case KxReg::TrendPush:
        answer(kTrendGet, id, kTrendNotSupported, {});
        return true;
    default:
        return false;
    }
}

bool VuraviTrends::onSet(const VuraviSimulator::HexRequest& request)
{
    if (request.bytes.size() < 3 || m_trends.isEmpty())
        return false;
    const quint16 id = qFromLittleEndian<quint16>(request.bytes.constData());
    const QByteArray data = request.bytes.mid(3);
    switch (id) {
    case KxReg::TrendActiveTimeTuple:
        if (data.size() != 8) {
            answer(kTrendSet, id, kTrendParameterError, data);
            return true;
        }
        // Taken once per power-up; later writes read back the kept tuple.
        if (!m_hasActive) {
            m_active = {trendWord(data, 0), trendWord(data, 4)};
            m_hasActive = true;
            // Goes in front to keep the list newest first. It outlives a reboot, unlike
            // m_hasActive.
            m_tuples.prepend(m_active);
        }
        answer(kTrendSet, id, 0, trendLe(m_active.first, 4) + trendLe(m_active.second, 4));
        return true;
    // A set changes nothing here: its four bytes are the latest time reference wanted, which lets
    // a reader page back to entries that did not fit one frame.
    case KxReg::TrendTimeTupleList:
    case KxReg::TrendRebootList:
        if (data.size() != 4) {
            answer(kTrendSet, id, kTrendParameterError, data);
            return true;
        }
        answer(kTrendSet, id, 0,
               id == KxReg::TrendRebootList ? rebootList(trendWord(data, 0))
                                            : tupleList(trendWord(data, 0)));
        return true;
    case KxReg::TrendClear:
        if (data.size() != 1 || quint8(data.at(0)) != KxReg::TrendClearCommand) {
            answer(kTrendSet, id, kTrendParameterError, data);
            return true;
        }
        // Moving each first sample past the current tick is what empties the history. The clock,
        // the reboots and the time tuples are kept.
        for (QList<quint32>& first : m_firstSample)
            for (quint32& f : first)
                f = m_timeRef + 1;
        ++m_clears;
        answer(kTrendSet, id, 0, data);
        emit cleared();
        return true;
    case KxReg::TrendPush: {
        // Counted before the request is checked, so a malformed push also brings a pending fault
        // closer.
        ++m_pushRequests;
        // Silence lasts from the chosen push on until the fault is changed; the other faults hit
        // that one push.
        const bool hit = m_fault != PushFault::None &&
                         (m_fault == PushFault::Silence ? m_pushRequests >= m_faultAt
                                                        : m_pushRequests == m_faultAt);
        if (hit && m_fault == PushFault::Silence)
            return true;
        if (hit && m_fault == PushFault::Refuse) {
            answer(kTrendSet, id, kTrendParameterError, data);
            return true;
        }
        if (hit && m_fault == PushFault::Drop) {
            // Taken, but the reply is lost: only the acknowledgement comes.
            answer(kTrendSet, KxReg::Ack, 0, trendLe(id, 2) + trendLe(0, 2));
            return true;
        }
        // 0xFF can never be a valid index with at most eight trends, so an empty request is
        // refused below.
        const int trend = data.isEmpty() ? 0xFF : quint8(data.at(0));
        if (data.size() != 6 || trend >= m_trends.size()) {
            answer(kTrendSet, id, kTrendParameterError, data);
            return true;
        }
        // The other faults have returned by now, so a hit here means Empty.
        const QByteArray reply = hit ? QByteArray(1, char(trend)) + QByteArray(7, '\0')
                                     : pushReply(trend, trendWord(data, 1), quint8(data.at(5)));
        answer(kTrendSet, id, 0, reply);
        // Read back from the reply, so listeners learn what was really sent: an empty reply
        // reports time reference 0 and 0 samples.
        emit pushAnswered(trend, trendWord(reply, 1), quint8(reply.at(5)));
        return true;
    }
    default:
        break;
    }
    const int n = int(id) - KxReg::TrendConfig0;
    // Refused here with the request's data echoed, so such a write does not reach the previous
    // handler.
    if ((n >= 0 && n < 16) || id == KxReg::TrendLastTimeRef || id == KxReg::TrendAvailableKxregs) {
        answer(kTrendSet, id, kTrendNotSupported, data);
        return true;
    }
    return false;
}

bool VuraviTrends::apply(const QStringList& words, QString* why)
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (words.isEmpty())
        return fail(QStringLiteral("trend: what?"));
    const QString verb = words.first();
    bool ok = true;
    // Without a second word the number is 1 and ok stays true, so a bare "reboot" means one second
    // off. For words such as "on" the conversion fails, which does no harm because those verbs do
    // not test ok.
    const uint number = words.size() > 1 ? words.at(1).toUInt(&ok) : 1;
    if (verb == QLatin1String("advance") && words.size() == 2 && ok) {
        advance(number);
        return true;
    }
    if (verb == QLatin1String("reboot") && words.size() <= 2 && ok) {
        reboot(number);
        return true;
    }
    if (verb == QLatin1String("realtime") && words.size() == 2) {
        setRealTime(words.at(1) == QLatin1String("on"));
        return true;
    }
    if (verb == QLatin1String("refuse-list") && words.size() == 2) {
        setRefuseList(words.at(1) == QLatin1String("on"));
        return true;
    }
    if (verb == QLatin1String("fault") && words.size() >= 2) {
        static const QList<QPair<QString, PushFault>> names{
            {QStringLiteral("none"), PushFault::None},
            {QStringLiteral("drop"), PushFault::Drop},
            {QStringLiteral("empty"), PushFault::Empty},
            {QStringLiteral("refuse"), PushFault::Refuse},
            {QStringLiteral("silence"), PushFault::Silence}};
        bool kOk = true;
        // K defaults to 1, the next push. A K that is not a number or is below 1 matches no name
        // and ends in the failure below.
        const int k = words.size() > 2 ? words.at(2).toInt(&kOk) : 1;
        for (const auto& [name, fault] : names) {
            if (name == words.at(1) && kOk && k >= 1) {
                setPushFault(fault, k);
                return true;
            }
        }
    }
    return fail(QStringLiteral("trend: not understood: %1").arg(words.join(u' ')));
}

/*
 * Serves the daily records of a simulated sensor by taking over the simulator's set command and
 * passing on the writes that are not for the push register. The status register is read once at
 * construction for the type, today's day id and the stored count; later changes go through members
 * and are written back to it. A push is checked against the stored day range and answered with a
 * record or a parameter error. Entering application mode rebuilds the simulator's handler table,
 * so the hook is put in again on that signal.
 */
#include "tests/sim/VuraviLongHistory.h"

#include <QtCore/QDateTime>
#include <QtCore/QtEndian>

#include <cmath>

namespace {

constexpr quint8 kSet = 0x8;
constexpr quint8 kParameterError = 0x04;

template <typename T> void appendLe(QByteArray* out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out->append(bytes, sizeof(T));
}

quint16 hundredths(double v)
{
    return quint16(std::lround(v * 100));
}

} // namespace

VuraviLongHistory::VuraviLongHistory(VuraviSimulator& sim, QObject* parent)
    : QObject(parent), m_sim(sim)
{
    m_statusId = sim.registerIdOf(QStringLiteral("KX_REG_LONG_HISTORY_STATUS")).value_or(0);
    m_pushId = sim.registerIdOf(QStringLiteral("KX_REG_LONG_HISTORY_PUSH")).value_or(0);
    const QByteArray status = sim.registerValue(m_statusId);
    // Type byte, then today's id and the stored count, low byte first: 01 10 00 05 00 reads as
    // type 1, day 16, 5 days. A shorter value leaves the members at their defaults.
    if (status.size() >= 5) {
        m_type = quint8(status.at(0));
        m_today = qFromLittleEndian<quint16>(status.constData() + 1);
        m_stored = qFromLittleEndian<quint16>(status.constData() + 3);
    }
    const QDate today = QDateTime::currentDateTimeUtc().date();
    m_todayNoon = QDateTime(today, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    install();
    connect(&m_sim, &VuraviSimulator::modeChanged, this, [this](VuraviSimulator::Mode mode) {
        if (mode == VuraviSimulator::Mode::Application)
            install();
    });
}

bool VuraviLongHistory::tableHasLongHistory(const VuraviSimulator& sim)
{
    const auto id = sim.registerIdOf(QStringLiteral("KX_REG_LONG_HISTORY_STATUS"));
    return id && sim.hasRegister(*id);
}

// Needs a freshly built handler table: run twice on the same one, m_nextSet would be the hook
// itself and a foreign write would recurse without end.
void VuraviLongHistory::install()
{
    m_nextSet = m_sim.commandHandler(kSet);
    m_sim.setCommandHandler(kSet, [this](const VuraviSimulator::HexRequest& r) {
        if (!onSet(r) && m_nextSet)
            m_nextSet(r);
    });
}

void VuraviLongHistory::setDays(quint16 todayDayId, quint16 storedDays)
{
    m_today = todayDayId;
    m_stored = storedDays;
    syncStatus();
}

void VuraviLongHistory::syncStatus()
{
    QByteArray status(1, char(m_type));
    appendLe<quint16>(&status, m_today);
    appendLe<quint16>(&status, m_stored);
    m_sim.setRegister(m_statusId, status);
}

QByteArray VuraviLongHistory::record(quint16 dayId) const
{
    const int ago = int(m_today) - int(dayId);
    QByteArray out(1, char(m_type));
    appendLe<quint16>(&out, dayId);
    // Tenths: day 10 gives 400 + 370 = 770, sent as 7700.
    appendLe<quint16>(&out, quint16(std::lround(irradianceOf(dayId) * 10)));
    appendLe<qint16>(&out, qint16(hundredths(3.05 + (dayId % 10) / 100.0)));
    appendLe<qint16>(&out, qint16(hundredths(3.30 + (dayId % 7) / 100.0)));
    // Kelvin in hundredths: 5 to 14 °C low, 25 to 44 °C high.
    appendLe<quint16>(&out, hundredths(273.15 + 5 + dayId % 10));
    appendLe<quint16>(&out, hundredths(273.15 + 25 + dayId % 20));
    // Day today - 2 is dated noon minus 172800 s.
    const qint64 date = m_undated.contains(dayId) ? 0 : m_todayNoon - qint64(ago) * 86400;
    appendLe<quint32>(&out, quint32(date));
    appendLe<quint32>(&out, quint32(std::lround(yieldOf(dayId) * 100)));
    appendLe<quint32>(&out, quint32(std::lround((200 + dayId % 300) * 100.0)));
    return out;
}

// True means the write is dealt with, also when it stays unanswered; false hands it to the handler
// that was there before.
bool VuraviLongHistory::onSet(const VuraviSimulator::HexRequest& request)
{
    if (request.bytes.size() < 3 || m_pushId == 0)
        return false;
    const quint16 id = qFromLittleEndian<quint16>(request.bytes.constData());
    if (id != m_pushId)
        return false;
    const QByteArray data = request.bytes.mid(3);
    ++m_requests;
    // A dropped request still counts, and true keeps the earlier handler from answering it.
    if (m_requests == m_dropAt)
        return true;
    QByteArray answer;
    appendLe<quint16>(&answer, id);
    const quint16 dayId = data.size() == 2 ? qFromLittleEndian<quint16>(data.constData()) : 0;
    // With today 16 and 5 days stored, ids 12 to 16 are held; 11 is 5 days back and refused.
    const bool held = data.size() == 2 && m_stored > 0 && dayId <= m_today &&
                      int(m_today) - int(dayId) < int(m_stored);
    if (!held) {
        answer.append(char(kParameterError)).append(data);
        m_sim.sendHexFrame(kSet, answer);
        return true;
    }
    answer.append(char(0)).append(record(dayId));
    m_sim.sendHexFrame(kSet, answer);
    emit dayAnswered(dayId);
    return true;
}

bool VuraviLongHistory::apply(const QStringList& words, QString* why)
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const QString verb = words.value(0);
    QList<uint> numbers;
    for (qsizetype i = 1; i < words.size(); ++i) {
        bool ok = false;
        const uint n = words.at(i).toUInt(&ok);
        if (ok && n <= 0xFFFF)
            numbers << n;
    }
    // A word that is no number or exceeds 65535 is missing from the list, so the sizes differ and
    // the command is refused.
    const bool allNumbers = numbers.size() == words.size() - 1;
    if (verb == QLatin1String("days") && numbers.size() == 2 && allNumbers) {
        setDays(quint16(numbers.at(0)), quint16(numbers.at(1)));
        return true;
    }
    if (verb == QLatin1String("drop") && numbers.size() == 1 && allNumbers && numbers.at(0) > 0) {
        dropRequest(int(numbers.at(0)));
        return true;
    }
    if (verb == QLatin1String("undated") && words.size() == 2 &&
        words.at(1) == QLatin1String("none")) {
        m_undated.clear();
        return true;
    }
    if (verb == QLatin1String("undated") && !numbers.isEmpty() && allNumbers) {
        for (const uint n : std::as_const(numbers))
            m_undated.insert(quint16(n));
        return true;
    }
    return fail(QStringLiteral("longhistory: days TODAY STORED, drop K, undated ID... or none"));
}

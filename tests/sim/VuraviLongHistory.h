#pragma once

#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>

// The long history of a simulated irradiance sensor: one record a day, read
// by writing a day id to the push register and answered, in the answer to
// that write, with the day's 25-byte record. The status register (type,
// today's day id, stored days) and the configuration register come from the
// loaded table; this class keeps the status in step with what it serves.
//
// Decisions where the device's behaviour is not written down:
// - A day id outside the stored days is refused with a parameter error.
// - Records are a fixed function of the day id, so a test knows every value;
//   day k before today is dated 12:00 UTC of that date.
class VuraviLongHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRecordBytes = 25;

    explicit VuraviLongHistory(VuraviSimulator& sim, QObject* parent = nullptr);

    // True when the loaded table holds the status register.
    static bool tableHasLongHistory(const VuraviSimulator& sim);

    void setDays(quint16 todayDayId, quint16 storedDays);
    quint16 todayDayId() const { return m_today; }
    quint16 storedDays() const { return m_stored; }
    // UTC seconds of today's noon; days before go back 86400 s each.
    void setTodayNoon(qint64 secs) { m_todayNoon = secs; }
    qint64 todayNoon() const { return m_todayNoon; }
    // Records of these days carry no date (0).
    void setUndated(const QSet<quint16>& days) { m_undated = days; }
    // The k-th request from now on (1 = the next) is never answered.
    void dropRequest(int k) { m_dropAt = m_requests + k; }
    int requests() const { return m_requests; }
    // Control words after "longhistory": days TODAY STORED, drop K,
    // undated ID..., undated none.
    bool apply(const QStringList& words, QString* why);

    // The record of a day as the sensor sends it.
    QByteArray record(quint16 dayId) const;
    static double irradianceOf(quint16 dayId) { return 400 + (dayId * 37) % 600; }
    static double yieldOf(quint16 dayId) { return 0.5 + (dayId * 13) % 200 / 100.0; }

signals:
    void dayAnswered(quint16 dayId);

private:
    void install();
    void syncStatus();
    bool onSet(const VuraviSimulator::HexRequest& request);

    VuraviSimulator& m_sim;
    VuraviSimulator::CommandHandler m_nextSet;
    quint16 m_statusId = 0;
    quint16 m_pushId = 0;
    quint8 m_type = 1;
    quint16 m_today = 0;
    quint16 m_stored = 0;
    qint64 m_todayNoon = 0;
    QSet<quint16> m_undated;
    int m_requests = 0;
    int m_dropAt = -1;
};

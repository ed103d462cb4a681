#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QFile;
class QSocketNotifier;
class SettingsLockModel;
class VuraviSimulator;
class VuraviLongHistory;
class VuraviTrends;

// Changes a running simulated charger from outside and records what the
// program wrote to it.
//
// Control commands, one a line (from apply(), or from the FIFO that
// listen() makes; vuravisim offers it as --control PATH):
//   state N        operating state (KX_REG_DEVICE_STATE, text label CS)
//   error N        charger error code (KX_REG_CHR_ERROR_CODE, label ERR)
//   offreason N    off-reason bit mask, decimal or 0x-hex (KX_REG_DEVICE_OFF_REASON_2, label OR)
//   trackers N     number of PV trackers (KX_REG_NR_OF_TRACKERS)
//   days N         days of daily history held, 0 for none (a field of KX_REG_HISTORY_TOTAL)
//   set NAME V     any dictionary register by name, V in the dictionary's units
//   refuse NAME [F] writes of that dictionary register are refused with the
//                  flag F: unknown-id (default), not-supported,
//                  parameter-error, or none to take them again; reads go on
//   lockkey N      with a settings lock: the password changed on the device
//                  (N decimal, or "none" for removed); the device is locked
//   trend ...      with stored trends: the words VuraviTrends::apply() takes
//                  (advance N, reboot OFF, fault drop|empty|refuse|silence K, ...)
//   longhistory ... with a long history: days TODAY STORED, drop K (the K-th
//                  day request from now is not answered), undated ID...|none
//   replug         with a line that waits for it (vuravisim's
//                  --replug-on-command): the closed line opens again now
//   powercycle     with stored settings: switched off and on, the settings
//                  are back at the stored copy (see VuraviStoredSettings.h)
// Each change is reported to the program at once (an unprompted register
// report) and goes into the next text block.
//
// Write log: one line per write the device accepted, in the order they
// arrived: "0x" and the register id in four upper-case hex digits, a blank
// and the payload as lower-case hex as it came over the wire (little-endian),
// e.g. "0xEDF7 a005" for 14.40 V. vuravisim appends it to the file named by
// --write-log PATH, flushed line by line.
class SimulatorControl : public QObject
{
    Q_OBJECT
public:
    explicit SimulatorControl(VuraviSimulator& sim, QObject* parent = nullptr);
    ~SimulatorControl() override;

    bool apply(const QString& command, QString* why = nullptr);
    // Makes a FIFO at `path` (replacing one left there) and applies every
    // line written to it.
    bool listen(const QString& path, QString* why = nullptr);
    bool setWriteLogFile(const QString& path, QString* why = nullptr);
    void setSettingsLock(SettingsLockModel* lock) { m_lock = lock; }
    void setTrends(VuraviTrends* trends) { m_trends = trends; }
    void setLongHistory(VuraviLongHistory* history) { m_longHistory = history; }
    // What "replug" does: opens the closed line again, false (and why) when
    // it cannot.
    void setReplug(std::function<bool(QString*)> replug) { m_replug = std::move(replug); }

    QStringList writeLog() const { return m_log; }
    void clearWriteLog() { m_log.clear(); }
    static QString logLine(quint16 id, const QByteArray& value);

signals:
    void applied(const QString& command);
    void rejected(const QString& command, const QString& why);

private:
    bool setDays(const QString& text, QString* why);
    void onWritten(quint16 id, const QByteArray& value);
    void onFifoReadable();

    VuraviSimulator& m_sim;
    SettingsLockModel* m_lock = nullptr;
    VuraviTrends* m_trends = nullptr;
    VuraviLongHistory* m_longHistory = nullptr;
    std::function<bool(QString*)> m_replug;
    QStringList m_log;
    std::unique_ptr<QFile> m_logFile;
    int m_fifo = -1;
    QString m_fifoPath;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
};

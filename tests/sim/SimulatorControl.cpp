/*
 * Turns lines of text into changes of a running simulated device and keeps a record of the writes
 * it announces. Lines come from a direct call of apply() or from a FIFO, whose reader collects
 * bytes, cuts them at line ends and calls apply() for each line. There the first word, mostly with
 * the word count, picks the branch, and a command ends in the applied or the rejected signal.
 * Writes take the opposite path: the device's registerWritten signal adds a line to the log in
 * memory and, if one is set, to the log file. The lock, trends and long history are borrowed
 * pointers that may be null, in which case their commands are rejected.
 */
#include "tests/sim/SimulatorControl.h"

#include "tests/sim/SettingsLockModel.h"
#include "tests/sim/VuraviLongHistory.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/sim/VuraviTrends.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Command
{
    const char* reg;
    const char* label; // text-block label that carries the same value, or null
    // True writes the label's value as 0x and eight hex digits, false as a plain decimal number.
    bool hexLabel;
};

// The named quantities, by command word.
const QHash<QString, Command>& controlCommands()
{
    static const QHash<QString, Command> table{
        {QStringLiteral("state"), {"KX_REG_DEVICE_STATE", "CS", false}},
        {QStringLiteral("error"), {"KX_REG_CHR_ERROR_CODE", "ERR", false}},
        {QStringLiteral("offreason"), {"KX_REG_DEVICE_OFF_REASON_2", "OR", true}},
        {QStringLiteral("trackers"), {"KX_REG_NR_OF_TRACKERS", nullptr, false}},
    };
    return table;
}

// Hex input is a whole number, decimal input may have a fraction: "0x10" gives 16, "14.4" gives
// 14.4. *value is overwritten on failure too, so the result has to be checked before it is used.
bool parseControlNumber(const QString& text, double* value)
{
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        *value = double(text.mid(2).toULongLong(&ok, 16));
    else
        *value = text.toDouble(&ok);
    return ok;
}

} // namespace

SimulatorControl::SimulatorControl(VuraviSimulator& sim, QObject* parent)
    : QObject(parent), m_sim(sim)
{
    connect(&m_sim, &VuraviSimulator::registerWritten, this, &SimulatorControl::onWritten);
}

SimulatorControl::~SimulatorControl()
{
    // The notifier has no parent, so it is deleted here, and before the descriptor it watches is
    // closed.
    delete m_notifier;
    if (m_fifo >= 0) {
        ::close(m_fifo);
        ::unlink(QFile::encodeName(m_fifoPath).constData());
    }
}

QString SimulatorControl::logLine(quint16 id, const QByteArray& value)
{
    // The id is padded to four digits, so 0x1F is logged as 0x001F. The prefix stands in the
    // pattern and so stays clear of toUpper().
    return QStringLiteral("0x%1 %2").arg(
        QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0')),
        QString::fromLatin1(value.toHex()));
}

bool SimulatorControl::apply(const QString& command, QString* why)
{
    // `why` may be null, as it is for lines from the FIFO; the signal carries the reason in either
    // case.
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        emit rejected(command, text);
        return false;
    };
    const QStringList words = command.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A blank line succeeds without a signal.
    if (words.isEmpty())
        return true;
    // With another number of words the command falls through to the end and is rejected as
    // unknown. The same holds for the other branches that test the count.
    if (words.first() == QLatin1String("lockkey") && words.size() == 2) {
        if (!m_lock)
            return fail(QStringLiteral("no settings lock"));
        // "none" skips the number parsing and leaves key at 0, which gets it past the next test;
        // the words are compared again below to pass on an empty key. The number 4294967295 is
        // refused because it is kNoKey, the value that stands for no password.
        bool ok = words.at(1) == QLatin1String("none");
        const quint32 key = ok ? 0 : words.at(1).toUInt(&ok);
        if (!ok || key == SettingsLockModel::kNoKey)
            return fail(QStringLiteral("bad password \"%1\"").arg(words.at(1)));
        m_lock->setKey(words.at(1) == QLatin1String("none") ? std::nullopt
                                                            : std::optional<quint32>(key));
        emit applied(command);
        return true;
    }
    if (words.first() == QLatin1String("powercycle") && words.size() == 1) {
        if (!m_sim.powerCycle())
            return fail(QStringLiteral("no stored settings"));
        emit applied(command);
        return true;
    }
    if (words.first() == QLatin1String("replug") && words.size() == 1) {
        // This text stands when no replug function is set, or when the function fails without
        // giving a reason.
        QString replugWhy = QStringLiteral("the line does not wait for a replug");
        if (!m_replug || !m_replug(&replugWhy))
            return fail(replugWhy);
        emit applied(command);
        return true;
    }
    if (words.first() == QLatin1String("days") && words.size() == 2) {
        QString error;
        if (!setDays(words.at(1), &error))
            return fail(error);
        emit applied(command);
        return true;
    }
    if (words.first() == QLatin1String("refuse") && (words.size() == 2 || words.size() == 3)) {
        static const QHash<QString, quint8> flags{{QStringLiteral("unknown-id"), 0x01},
                                                  {QStringLiteral("not-supported"), 0x02},
                                                  {QStringLiteral("parameter-error"), 0x04},
                                                  {QStringLiteral("none"), 0x00}};
        // Without a third word the flag is unknown-id. The flag is checked before the register, so
        // a command with both wrong is rejected for its flag.
        const QString flagName = words.size() == 3 ? words.at(2) : QStringLiteral("unknown-id");
        quint16 id = 0;
        if (!flags.contains(flagName))
            return fail(QStringLiteral("unknown flag \"%1\"").arg(flagName));
        if (!m_sim.registerId(words.at(1), &id))
            return fail(QStringLiteral("unknown register \"%1\"").arg(words.at(1)));
        m_sim.setWriteRefused(id, flags.value(flagName));
        emit applied(command);
        return true;
    }
    // No word count is tested here or for "trend": the words after the first go to the object's
    // own apply(), which judges them.
    if (words.first() == QLatin1String("longhistory")) {
        QString historyWhy;
        if (!m_longHistory)
            return fail(QStringLiteral("no long history"));
        if (!m_longHistory->apply(words.mid(1), &historyWhy))
            return fail(historyWhy);
        emit applied(command);
        return true;
    }
    if (words.first() == QLatin1String("trend")) {
        QString trendWhy;
        if (!m_trends)
            return fail(QStringLiteral("no stored trends"));
        if (!m_trends->apply(words.mid(1), &trendWhy))
            return fail(trendWhy);
        emit applied(command);
        return true;
    }
    QString reg;
    const Command* known = nullptr;
    QString valueText;
    // "set" leaves `known` null, so it changes the register but no text line, even for a register
    // that has a label in the table.
    if (words.first() == QLatin1String("set") && words.size() == 3) {
        reg = words.at(1);
        valueText = words.at(2);
    } else if (const auto it = controlCommands().constFind(words.first());
               it != controlCommands().constEnd() && words.size() == 2) {
        known = &it.value();
        reg = QLatin1String(known->reg);
        valueText = words.at(1);
    } else {
        return fail(QStringLiteral("unknown command"));
    }
    double value = 0;
    if (!parseControlNumber(valueText, &value))
        return fail(QStringLiteral("bad number \"%1\"").arg(valueText));
    quint16 id = 0;
    // setNamedValue() also hands back the register's id, which the report below needs.
    if (!m_sim.setNamedValue(reg, value, &id))
        return fail(m_sim.errorString());
    // Only a device that speaks text carries the value in its text lines.
    if (known && known->label && !m_sim.textFields().isEmpty()) {
        // Text lines carry whole numbers: "offreason 0x81" puts 0x00000081 under OR, "state 3"
        // puts 3 under CS.
        const qulonglong whole = qulonglong(value);
        m_sim.setTextField(QLatin1String(known->label),
                           known->hexLabel
                               ? QStringLiteral("0x%1").arg(whole, 8, 16, QLatin1Char('0'))
                               : QString::number(whole));
    }
    // Sent last, when the register and the text field both hold the new value.
    m_sim.sendAsyncReport(id);
    emit applied(command);
    return true;
}

// Unlike in apply(), `why` must not be null here.
bool SimulatorControl::setDays(const QString& text, QString* why)
{
    // The day count is one field of the history summary record: byte 18
    // holds the count less one, 0xFF none.
    constexpr int DaysByte = 18;
    bool ok = false;
    const uint days = text.toUInt(&ok);
    const std::optional<quint16> id = m_sim.registerIdOf(QStringLiteral("KX_REG_HISTORY_TOTAL"));
    // An unknown register gives an empty record, which the size test below turns away, so *id is
    // not read without a value after it.
    QByteArray record = id ? m_sim.registerValue(*id) : QByteArray();
    // 255 is the highest count the byte can hold: 256 would come out as 0xFF, the mark for none.
    if (!ok || days > 255) {
        *why = QStringLiteral("bad day count \"%1\"").arg(text);
        return false;
    }
    if (record.size() <= DaysByte) {
        *why = QStringLiteral("the device holds no history summary");
        return false;
    }
    // Adding 255 and keeping the low byte subtracts one and wraps at zero: 30 days give 29, 1
    // gives 0, 0 gives 0xFF.
    record[DaysByte] = char((days + 255) & 0xFF);
    m_sim.setRegister(*id, record);
    m_sim.sendAsyncReport(*id);
    return true;
}

bool SimulatorControl::listen(const QString& path, QString* why)
{
    // mkfifo() fails on a path that exists, so whatever is left there is removed first.
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    // Non-blocking, because onFifoReadable() reads until nothing is left and would otherwise hang
    // on its last read.
    if (::mkfifo(name.constData(), 0600) != 0 ||
        (m_fifo = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Opened for writing as well, so the FIFO never reports an end when a
    // writer goes away.
    m_fifoPath = path;
    m_notifier = new QSocketNotifier(m_fifo, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimulatorControl::onFifoReadable);
    return true;
}

void SimulatorControl::onFifoReadable()
{
    char buffer[512];
    ssize_t n = 0;
    // Ends when read() returns -1 on the empty FIFO.
    while ((n = ::read(m_fifo, buffer, sizeof buffer)) > 0)
        m_pending.append(buffer, int(n));
    int end = 0;
    // A line may arrive in pieces: after "state 3\nerr" the first command is applied and "err"
    // waits for the rest. Decoding whole lines also keeps a UTF-8 character split between two
    // reads intact.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        // Taken out before apply() runs, so the buffer already starts at the next line while the
        // command's signals are handled.
        m_pending.remove(0, end + 1);
        apply(line);
    }
}

bool SimulatorControl::setWriteLogFile(const QString& path, QString* why)
{
    // Opened before it replaces the current log, so a failure leaves the earlier file in use.
    // Appending keeps the lines already in the file.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (why)
            *why = file->errorString();
        return false;
    }
    m_logFile = std::move(file);
    return true;
}

void SimulatorControl::onWritten(quint16 id, const QByteArray& value)
{
    const QString line = logLine(id, value);
    m_log.append(line);
    if (m_logFile) {
        m_logFile->write(line.toUtf8() + '\n');
        // Flushed after each line, so another process reading the file sees the write without
        // waiting for a buffer to fill.
        m_logFile->flush();
    }
}

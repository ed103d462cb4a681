#include "transport/QtKxDirectStack.h"

#include "transport/KxDirectLog.h"

#include <QtCore/QMetaEnum>

#include <cstring>

#include <poll.h>

#include <utility>

namespace {

const char* errorName(KxSerialLine::Error error)
{
    const char* name = QMetaEnum::fromType<KxSerialLine::Error>().valueToKey(error);
    return name ? name : "UnknownError";
}

} // namespace

QtKxDirectStack::QtKxDirectStack(const QString& portName, quint8 interfaceId, bool firstPing,
                                 quint8 firstPingDelay, QObject* parent)
    : QObject(parent), KxDirectStack(interfaceId, firstPing, firstPingDelay), mPort(portName),
      mInterfaceName(interfaceNameFor(portName))
{
    mPort.setBaudRate(19200);
    connect(&mPort, &KxSerialLine::readyRead, this, &QtKxDirectStack::onDataAvailable);
    connect(&mPort, &KxSerialLine::errorOccurred, this, &QtKxDirectStack::onErrorOccurred);
    // Its deadlines are the protocol's: a coarse timer may fire 5 % of a
    // sleep of seconds late.
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &QtKxDirectStack::timeout);
}

QtKxDirectStack::~QtKxDirectStack()
{
    mTimer.stop();
    // Not ours to hear about any more: the close below may report errors.
    disconnect(&mPort, nullptr, this, nullptr);
    mPort.close();
    stop();
}

QByteArray QtKxDirectStack::interfaceNameFor(const QString& portName)
{
    QString name = portName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QByteArrayLiteral("kxdirect_") + name.toUtf8();
}

void QtKxDirectStack::start()
{
    qCDebug(lcKxSerial) << "[QTKXDS]"
                        << "Starting kxdirectStack (on this thread) on port" << mPort.portName();
    mOpenFailure = mOpener.open(mPort);
    handleOpenPortResults(mPort.isOpen());
}

void QtKxDirectStack::handleOpenPortResults(bool openResult)
{
    if (!openResult) {
        if (!std::exchange(mOpenFailureLogged, true))
            qCWarning(lcKxSerial) << "[QTKXDS]"
                                  << "Opening" << mPort.portName() << "failed."
                                  << mOpenFailure.describe();
        return;
    }
    mOpenFailureLogged = false;
    mOpenFailure = {};
    KxDirectStack::start();
    // Steps count from here: a timer set on the clock before is void.
    mTimer.stop();
    mClock.start();
    mTicksRun = 0;
    schedule();
}

void QtKxDirectStack::catchUp(bool mayAct)
{
    if (!mClock.isValid())
        return;
    const qint64 passed = mClock.elapsed() / TickMs;
    while (mTicksRun < passed) {
        const int due = ticksToNextDue();
        if (due == 0) {
            // Nothing counts down: the steps left would do nothing at all.
            mTicksRun = passed;
            break;
        }
        // A step that acts is the timer's, which is due now: bytes or a
        // request that reached the thread first go first, as they did
        // beside a periodic timer whose tick had not come round yet.
        if (due == 1 && !mayAct)
            break;
        // Counted before it runs: what the step sets off may enter the
        // driver again, and must not run it twice.
        ++mTicksRun;
        tick();
    }
}

void QtKxDirectStack::schedule()
{
    const int due = mPort.isOpen() ? ticksToNextDue() : 0;
    if (due == 0) {
        mTimer.stop();
        return;
    }
    // Set again only for another step: bytes and requests come hundreds of
    // times a second while a page opens, mostly within one step.
    const qint64 step = mTicksRun + due;
    if (mTimer.isActive() && step == mTimerStep)
        return;
    mTimerStep = step;
    mTimer.start(int(qMax<qint64>(0, step * TickMs - mClock.elapsed())));
}

void QtKxDirectStack::timeout()
{
    catchUp(true);
    schedule();
}

void QtKxDirectStack::onDataAvailable()
{
    catchUp();
    const QByteArray bytes = mPort.readAll();
    const bool logging = lcKxSerial().isDebugEnabled();
    for (const char byte : bytes) {
        if (logging)
            logReceived(byte);
        receiveByte(quint8(byte));
    }
    schedule();
}

bool QtKxDirectStack::publishRequest(const KxIf::Message& message)
{
    catchUp();
    const bool taken = KxDirectStack::publishRequest(message);
    schedule();
    return taken;
}

bool QtKxDirectStack::setRequest(const KxIf::Message& message)
{
    catchUp();
    const bool taken = KxDirectStack::setRequest(message);
    schedule();
    return taken;
}

void QtKxDirectStack::logReceived(char byte)
{
    mLogLine.append(byte);
    // A text block's checksum line has no line end of its own. Its first
    // letter is looked at before the word: this runs for every byte.
    const qsizetype size = mLogLine.size();
    const bool checksumLine = size >= 10 && mLogLine.at(size - 10) == 'C' &&
                              std::memcmp(mLogLine.constData() + size - 10, "Checksum", 8) == 0;
    if (byte != '\r' && byte != '\n' && !checksumLine)
        return;
    // The newline after a carriage return, and a text block's opening line
    // end, would each be a line of their own: half of all lines of a
    // charger's text, saying nothing.
    if (size > 1) {
        // One piece for the stream: each piece costs it a conversion and a
        // separator of its own.
        qCDebug(lcKxSerial).noquote() << QLatin1String("[QTKXDS] On ") + mPort.portName() +
                                             QLatin1String(" received: ") +
                                             KxDirectLog::forLog(mLogLine, tunnelOpen());
    }
    // Keeps its capacity: the next line fits without growing again.
    mLogLine.resize(0);
}

bool QtKxDirectStack::txData(const unsigned char* bytes, unsigned char length, unsigned char)
{
    const QByteArray frame(reinterpret_cast<const char*>(bytes), length);
    if (lcKxSerial().isDebugEnabled())
        qCDebug(lcKxSerial).noquote()
            << "[QTKXDS]"
            << "Writing" << KxDirectLog::forLog(frame, tunnelOpen()) << "to" << mPort.portName();
    if (!mPort.isOpen()) {
        qCWarning(lcKxSerial) << "[QTKXDS]"
                              << "Writing to" << mPort.portName() << "failed: the port is not open";
        return false;
    }
    const qint64 written = mPort.write(frame);
    if (written != length) {
        qCWarning(lcKxSerial) << "[QTKXDS]"
                              << "Writing to" << mPort.portName()
                              << "failed:" << mPort.errorString();
        return false;
    }
    // Onto the line now, not when the event loop next comes round: the
    // answer just received is still being taken in, and the device can
    // answer this request meanwhile.
    mPort.flush();
    return true;
}

void QtKxDirectStack::onErrorOccurred(KxSerialLine::Error error)
{
    // The port takes bytes into its buffer first; a line that cannot take
    // them reports it here, later. The request that waits for those bytes
    // would otherwise only fail by its time-out.
    //
    // A line that hung up (a device unplugged, a pty's other end closed)
    // reads as empty for ever. The port names that a resource error or a
    // read error after whatever call last failed on this thread, so the
    // hang-up itself decides: taken for a plain read error, an idle line
    // would only be found gone at the next write.
    const bool hangUp =
        (error == KxSerialLine::ReadError || error == KxSerialLine::ResourceError) && hungUp();
    if (hangUp)
        error = KxSerialLine::ResourceError;
    if (error != KxSerialLine::WriteError && error != KxSerialLine::ResourceError)
        return;
    // Until the close below has run, the hung-up line goes on reporting.
    if (mClosing) {
        mPort.clearError();
        return;
    }
    // The port's text for a hang-up is that stale call's.
    qCWarning(lcKxSerial) << "[QTKXDS]" << mPort.portName() << errorName(error)
                          << (hangUp ? QStringLiteral("The line hung up") : mPort.errorString());
    mPort.clearError();
    catchUp();
    lineWriteFailed();
    schedule();
    if (error == KxSerialLine::ResourceError) {
        // The device is gone (unplugged, hung up): a hung-up tty reports
        // itself as readable for ever, so keeping it open spins the event
        // loop. Closed after the port has finished its notification. Nothing
        // more can come from this port, so the link ends with it instead of
        // running into the link loss while the values still look current;
        // the next scan opens the port again.
        mClosing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                mTimer.stop();
                mPort.close();
                mClosing = false;
                qCWarning(lcKxSerial) << "[QTKXDS]" << mPort.portName() << "closed: link ended";
                stop();
            },
            Qt::QueuedConnection);
    }
}

bool QtKxDirectStack::hungUp() const
{
    const int handle = mPort.handle();
    if (handle < 0)
        return false;
    pollfd line{handle, POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool QtKxDirectStack::setBaudRate(unsigned rate)
{
    const qint32 speed = rate == DefaultBaudRate ? qint32(19200) : qint32(rate);
    if (mPort.setBaudRate(speed))
        return true;
    qCWarning(lcKxSerial) << "[QTKXDS]"
                          << "Error setting new baud rate" << rate
                          << " error:" << errorName(mPort.error()) << mPort.errorString();
    mPort.clearError();
    return false;
}

bool QtKxDirectStack::baudRateSupported(unsigned rate)
{
    switch (rate) {
    case 19200:
    case 38400:
    case 57600:
    case 115200:
    case 230400:
    case 460800:
    case DefaultBaudRate:
        return true;
    default:
        return false;
    }
}

void QtKxDirectStack::description(const char*& name, unsigned char& length)
{
    name = mInterfaceName.constData();
    length = quint8(qMin<qsizetype>(mInterfaceName.size(), 255));
}

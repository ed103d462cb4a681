#pragma once

#include "platform/serialport/KxSerialLine.h"
#include "platform/serialport/KxSerialPortOpener.h"
#include "transport/KxDirectStack.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

// Binds one device stack to one serial port: opens it at 19200 8N1, feeds
// received bytes to the stack, writes what the stack sends, changes the line
// speed when asked and drives the 100 ms tick. Write failures, whether the
// port refuses the bytes at once or reports an error after taking them, are
// surfaced as an "Error" control message and a failed request rather than
// left to run into the request's time-out.
//
// The tick does not wake the thread ten times a second: while a device
// talks, nearly every step only counts down. The driver sleeps until the
// step at which something is due (a resend, a ping, the link loss, the
// line-speed fallback, a tunnel chunk) and, whenever it is entered (bytes,
// a request, its timer), first runs the steps that have passed on its
// clock. Reads of held values touch no count and pass straight through. Each step so still comes in
// its place between the bytes and the requests, as a periodic timer would have run it.
class QtKxDirectStack : public QObject, public KxDirectStack
{
    Q_OBJECT

public:
    static constexpr int TickMs = 100;

    QtKxDirectStack(const QString& portName, quint8 interfaceId, bool firstPing = true,
                    quint8 firstPingDelay = FirstPingTicks, QObject* parent = nullptr);
    ~QtKxDirectStack() override;

    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;

    // Opens the port on the calling thread and starts ticking.
    void start();
    // How start() opens the port; the system's unless a test sets another.
    void setOpener(const KxSerialPortOpener& opener) { mOpener = opener; }
    // Why the last start() could not open the port; None once it opened.
    const KxSerialOpenFailure& openFailure() const { return mOpenFailure; }

    QByteArray interfaceName() const { return mInterfaceName; }
    // False before start() and after the device went (the link ended with
    // the port); start() opens it again.
    bool portOpen() const { return mPort.isOpen(); }
    static QByteArray interfaceNameFor(const QString& portName);

    bool setBaudRate(unsigned rate) override;
    bool baudRateSupported(unsigned rate) override;

public slots:
    void timeout();
    void onDataAvailable();
    void handleOpenPortResults(bool openResult);

protected:
    void description(const char*& name, unsigned char& length) override;
    bool txData(const unsigned char* bytes, unsigned char length, unsigned char attempt) override;

private:
    void onErrorOccurred(KxSerialLine::Error error);
    // The other end of the line is gone: the port's descriptor says so.
    bool hungUp() const;
    void logReceived(char byte);
    // Runs the steps that have passed on the clock since the last one ran;
    // without mayAct only those that merely count down.
    void catchUp(bool mayAct = false);
    // The timer set to the next step that acts, or stopped when none will.
    void schedule();

    QTimer mTimer{this};
    QElapsedTimer mClock;
    qint64 mTicksRun = 0;
    qint64 mTimerStep = 0; // the step the timer is set for
    KxSerialLine mPort;
    KxSerialPortOpener mOpener;
    KxSerialOpenFailure mOpenFailure;
    QByteArray mInterfaceName;
    QByteArray mLogLine;
    bool mClosing = false;
    bool mOpenFailureLogged = false; // a port that keeps failing is reported once
};

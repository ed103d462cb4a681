#pragma once

#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

class KxSerialLine;

// One look at a bus through its JD3 interface, with the frames the bus
// libraries speak: the interface's version, the discovery of the units
// (ident requests, each unit found silenced until none answers), each
// unit's configuration, and the presence checks of a bus BMS and of a
// remote panel. The port is held only while a look runs, so the updater and
// the system configuration, which open it themselves, find it free between.
// One request is out at a time; a reply is a length-prefixed frame whose
// bytes sum to 0.
class KxbusBusPoll : public QObject
{
    Q_OBJECT
public:
    struct Unit
    {
        quint32 id = 0;
        quint8 shortAddress = 0;
        quint32 versionNumber = 0;
        // From its configuration, when it answered the read.
        bool configRead = false;
        // The short ids its system has, one bit each.
        quint32 expectedIds = 0;
        quint8 relativePhase = 0;
    };
    struct Result
    {
        bool interfaceAnswered = false;
        quint32 interfaceVersion = 0;
        QList<Unit> units;
        // 0: no answer.
        quint32 bmsWord = 0;
        quint32 fyrWord = 0;
        // Why the port did not open; None when it did.
        KxSerialOpenFailure openFailure;
    };

    // How long one request waits for its reply, and how often it is asked.
    static constexpr int ReplyTimeoutMs = 1000;
    static constexpr int Attempts = 3;

    explicit KxbusBusPoll(QObject* parent = nullptr);
    ~KxbusBusPoll() override;

    // Opens `port` at 2400 8N1 and asks; false, nothing started, while a
    // look runs. A port that does not open ends the look at once as an
    // interface that does not answer, with the reason in the result.
    bool start(const QString& port);
    // How the port is opened; a test feeds in what a user meets.
    void setOpener(const KxSerialPortOpener& opener) { mOpener = opener; }
    // Closes the port now; no finished() for the look it ends.
    void stop();
    bool isRunning() const { return mRunning; }

    // The frames the requests are sent in, shared with the tests' reading.
    static QByteArray interfaceCommand(const QByteArray& payload);
    static QByteArray busFrame(quint32 id, const QByteArray& command);

signals:
    void finished(const KxbusBusPoll::Result& result);

private:
    // A request: its frame, whether a reply is awaited, the test a received
    // frame must pass to be its reply, and what comes after it.
    struct Request
    {
        QByteArray frame;
        std::function<bool(const QByteArray& payload)> reply;
        std::function<void(bool answered)> next;
        int attemptsLeft = Attempts;
    };
    void send(Request request);
    void transmit();
    void readBytes();
    void timedOut();
    void askVersion();
    void discover();
    void identRequest(int retries);
    void readConfig(int index);
    void checkPresence(quint8 command, quint32* word, std::function<void()> next);
    void finish();

    KxSerialPortOpener mOpener;
    std::unique_ptr<KxSerialLine> mPort;
    // The last open failure told in the log.
    QString mLoggedFailure;
    QTimer mReplyTimer;
    QByteArray mBuffer;
    std::unique_ptr<Request> mPending;
    Result mResult;
    bool mRunning = false;
};

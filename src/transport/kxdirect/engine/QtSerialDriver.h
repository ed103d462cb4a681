#pragma once

#include "platform/threads/OwnerThreadCalls.h"
#include "transport/kxdirect/engine/SerialDriverInterface.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <mutex>

class KxSerialLine;

namespace kxdirect {

// A serial port as the engine's driver, opened beside other programs' locks
// as the serial transport opens its ports, for tests and for running the
// engine by hand against a port or the simulator. The object lives on the
// GUI thread: the engine's calls are carried out there while the engine
// thread waits, and received bytes reach the endpoint there.
//
// Every engine call is bounded: it gives up after callTimeout, and at once
// once shutdown() has begun (also on the application's aboutToQuit), so a
// GUI thread that waits for the engine to finish never deadlocks with it.
class QtSerialDriver : public QObject, public SerialDriverInterface
{
    Q_OBJECT
public:
    explicit QtSerialDriver(const QString& portName, QObject* parent = nullptr);
    ~QtSerialDriver() override;

    bool openSerial(ZcmSerial& serial) override;
    void closeSerial() override;
    bool setBaudRate(std::uint32_t baud) override;
    bool txData(const std::string& bytes) override;

    // From now on every call fails at once; calls in progress return false.
    void shutdown();
    bool isShuttingDown() const { return mCalls.isShutDown(); }

    void setCallTimeout(int ms) { mCalls.setWait(std::chrono::milliseconds(ms)); }
    bool isOpen() const; // GUI thread

signals:
    // The port failed (unplugged, I/O error) and was closed.
    void portFailed(const QString& reason);

private:
    void onReadyRead();
    void onError(int error);

    KxSerialLine* mPort;
    ownerthread::OwnerThreadCalls mCalls{*this};

    // Guards the endpoint against the engine clearing it while a received
    // chunk is being handed over.
    std::mutex mEndpointMutex;
    ZcmSerial* mEndpoint = nullptr;
};

} // namespace kxdirect

#include "transport/kxdirect/engine/QtSerialDriver.h"

#include "transport/kxdirect/engine/ZcmSerial.h"

#include "platform/serialport/KxSerialLine.h"
#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

Q_LOGGING_CATEGORY(lcHexEngineDriver, "kx.transport.hexengine")

namespace kxdirect {

QtSerialDriver::QtSerialDriver(const QString& portName, QObject* parent)
    : QObject(parent), mPort(new KxSerialLine(portName, this))
{
    connect(mPort, &KxSerialLine::readyRead, this, &QtSerialDriver::onReadyRead);
    connect(mPort, &KxSerialLine::errorOccurred, this,
            [this](KxSerialLine::Error error) { onError(int(error)); });
    // The engine must not wait on a GUI thread that is about to stop
    // processing events.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QtSerialDriver::shutdown);
}

QtSerialDriver::~QtSerialDriver()
{
    shutdown();
}

bool QtSerialDriver::openSerial(ZcmSerial& serial)
{
    ZcmSerial* endpoint = &serial;
    return mCalls
        .call([this, endpoint] {
            if (mPort->isOpen())
                mPort->close();
            mPort->setBaudRate(19200);
            const KxSerialOpenFailure failure = KxSerialPortOpener().open(*mPort);
            if (failure.kind != KxSerialOpenFailure::None) {
                qCWarning(lcHexEngineDriver).noquote()
                    << "cannot open" << mPort->portName() << ":" << failure.describe();
                return false;
            }
            std::lock_guard<std::mutex> lock(mEndpointMutex);
            mEndpoint = endpoint;
            return true;
        })
        .value_or(false);
}

void QtSerialDriver::closeSerial()
{
    // Detached here, not on the GUI thread: the endpoint may be destroyed as
    // soon as this returns, even when the port itself cannot be closed now.
    {
        std::lock_guard<std::mutex> lock(mEndpointMutex);
        mEndpoint = nullptr;
    }
    mCalls.call([this] {
        mPort->close();
        return true;
    });
}

bool QtSerialDriver::setBaudRate(std::uint32_t baud)
{
    return mCalls
        .call([this, baud] {
            if (!mPort->isOpen())
                return false;
            // Bytes still queued go out at the old speed.
            mPort->flush();
            return mPort->setBaudRate(qint32(baud));
        })
        .value_or(false);
}

bool QtSerialDriver::txData(const std::string& bytes)
{
    return mCalls
        .call([this, bytes] {
            if (!mPort->isOpen())
                return false;
            if (mPort->write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
                return false;
            mPort->flush();
            return true;
        })
        .value_or(false);
}

void QtSerialDriver::shutdown()
{
    mCalls.shutdown();
    {
        std::lock_guard<std::mutex> lock(mEndpointMutex);
        mEndpoint = nullptr;
    }
    if (QThread::currentThread() == thread())
        mPort->close();
}

bool QtSerialDriver::isOpen() const
{
    return mPort->isOpen();
}

void QtSerialDriver::onReadyRead()
{
    const QByteArray data = mPort->readAll();
    std::lock_guard<std::mutex> lock(mEndpointMutex);
    if (!mEndpoint)
        return;
    for (const char c : data)
        mEndpoint->receiveByte(c);
}

void QtSerialDriver::onError(int error)
{
    switch (KxSerialLine::Error(error)) {
    case KxSerialLine::ResourceError:
    case KxSerialLine::ReadError:
    case KxSerialLine::WriteError: {
        const QString reason = mPort->errorString();
        qCWarning(lcHexEngineDriver) << "port" << mPort->portName() << "failed:" << reason;
        mPort->close();
        emit portFailed(reason);
        break;
    }
    default:
        break;
    }
}

} // namespace kxdirect

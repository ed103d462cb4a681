#include "transport/kxdirect/engine/QtSerialDriver.h"

#include "transport/kxdirect/engine/ZcmSerial.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtSerialPort/QSerialPort>

Q_LOGGING_CATEGORY(lcHexEngineDriver, "kx.transport.hexengine")

namespace kxdirect {

QtSerialDriver::QtSerialDriver(const QString& portName, QObject* parent)
    : QObject(parent), mPort(new QSerialPort(portName, this))
{
    connect(mPort, &QSerialPort::readyRead, this, &QtSerialDriver::onReadyRead);
    connect(mPort, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { onError(int(error)); });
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
            mPort->setBaudRate(QSerialPort::Baud19200);
            mPort->setDataBits(QSerialPort::Data8);
            mPort->setParity(QSerialPort::NoParity);
            mPort->setStopBits(QSerialPort::OneStop);
            mPort->setFlowControl(QSerialPort::NoFlowControl);
            if (!mPort->open(QIODevice::ReadWrite)) {
                qCWarning(lcHexEngineDriver)
                    << "cannot open" << mPort->portName() << ":" << mPort->errorString();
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
    switch (QSerialPort::SerialPortError(error)) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: {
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

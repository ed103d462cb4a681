#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <memory>

class QSocketNotifier;
class KxSerialPortLock;

// A serial line over a tty descriptor that KxSerialPortOpener opened: raw
// bytes, 8 data bits, no parity, one stop bit, no flow control, at the rate
// set. Reads and writes never block: received bytes are taken in when the
// descriptor is readable and announced by readyRead(); what the line does
// not take at once goes out when it is writable again.
//
// The line is opened by the opener alone, which judges the lock files of the
// machine and takes the program's own; the line holds that lock and removes
// it when it closes. So no code but the opener's ever reads a lock file
// that another user may have put in the way.
class KxSerialLine : public QIODevice
{
    Q_OBJECT
public:
    enum Error {
        NoError,
        ReadError,
        WriteError,
        // The device is gone (unplugged, a pty's other end closed).
        ResourceError,
        UnsupportedOperationError,
        OtherError
    };
    Q_ENUM(Error)

    explicit KxSerialLine(const QString& portName = QString(), QObject* parent = nullptr);
    ~KxSerialLine() override;

    QString portName() const { return mPortName; }
    void setPortName(const QString& name) { mPortName = name; }

    // Takes effect at once on an open line, else when it opens. False for a
    // rate the line cannot run at.
    bool setBaudRate(qint32 baud);
    qint32 baudRate() const { return mBaud; }
    bool setBreakEnabled(bool set);

    // Writes out what the line can take now, without waiting; true when
    // anything went out.
    bool flush();
    // The descriptor, -1 when closed.
    int handle() const { return mFd; }
    Error error() const { return mError; }
    void clearError();

    // Opened by the opener only: this refuses.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;

    // The opener's step: configures `fd`, a tty opened for reading and
    // writing without blocking, and takes it and `lock` (may be null) over.
    // On failure the descriptor is closed, the lock let go and the errno
    // returned; 0 when the line is open.
    int adopt(int fd, std::unique_ptr<KxSerialPortLock> lock);

signals:
    void errorOccurred(KxSerialLine::Error error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void takeIn();
    bool writeOut();
    void fail(Error error, int errnum);
    bool applyRate(int fd) const;

    QString mPortName;
    qint32 mBaud = 9600;
    int mFd = -1;
    std::unique_ptr<KxSerialPortLock> mLock;
    std::unique_ptr<QSocketNotifier> mReadNotifier;
    std::unique_ptr<QSocketNotifier> mWriteNotifier;
    QByteArray mReadBuffer;
    QByteArray mWriteBuffer;
    Error mError = NoError;
    bool mWriteFailed = false; // the last write-out met an error
};

#include "platform/serialport/KxSerialLine.h"

#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The rates termios names; the bus and the devices use a few of them.
speed_t speedOf(qint32 baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    default:
        return B0;
    }
}

QString systemText(int errnum)
{
    return QString::fromLocal8Bit(std::strerror(errnum));
}

} // namespace

KxSerialLine::KxSerialLine(const QString& portName, QObject* parent)
    : QIODevice(parent), mPortName(portName)
{
}

KxSerialLine::~KxSerialLine()
{
    close();
}

bool KxSerialLine::applyRate(int fd) const
{
    termios tio = {};
    const speed_t speed = speedOf(mBaud);
    return speed != B0 && ::tcgetattr(fd, &tio) == 0 && ::cfsetispeed(&tio, speed) == 0 &&
           ::cfsetospeed(&tio, speed) == 0 && ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool KxSerialLine::setBaudRate(qint32 baud)
{
    if (speedOf(baud) == B0) {
        setErrorString(tr("Unsupported baud rate %1").arg(baud));
        return false;
    }
    const qint32 before = std::exchange(mBaud, baud);
    if (mFd < 0)
        return true;
    // What the line took at the old rate goes at the old rate; the kernel
    // is not waited for, so the caller's thread never blocks on the line.
    writeOut();
    if (applyRate(mFd))
        return true;
    setErrorString(systemText(errno));
    mBaud = before;
    return false;
}

bool KxSerialLine::setBreakEnabled(bool set)
{
    if (mFd < 0)
        return false;
    if (::ioctl(mFd, set ? TIOCSBRK : TIOCCBRK) == 0)
        return true;
    setErrorString(systemText(errno));
    mError = UnsupportedOperationError;
    return false;
}

int KxSerialLine::adopt(int fd, std::unique_ptr<KxSerialPortLock> lock)
{
    close();
    termios tio = {};
    if (::tcgetattr(fd, &tio) != 0) {
        const int errnum = errno;
        ::close(fd);
        return errnum;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // A read with nothing to take returns EAGAIN and one at a hang-up 0:
    // the two are told apart.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = speedOf(mBaud);
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int errnum = errno;
        ::close(fd);
        return errnum;
    }
    ::tcflush(fd, TCIOFLUSH);
    mFd = fd;
    mLock = std::move(lock);
    mError = NoError;
    mReadBuffer.clear();
    mWriteBuffer.clear();
    mReadNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(mReadNotifier.get(), &QSocketNotifier::activated, this, &KxSerialLine::takeIn);
    mWriteNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    mWriteNotifier->setEnabled(false);
    connect(mWriteNotifier.get(), &QSocketNotifier::activated, this, [this] { writeOut(); });
    QIODevice::open(ReadWrite | Unbuffered);
    return 0;
}

bool KxSerialLine::open(OpenMode)
{
    setErrorString(tr("A serial line is opened by its opener"));
    return false;
}

void KxSerialLine::close()
{
    if (mFd < 0)
        return;
    mReadNotifier.reset();
    mWriteNotifier.reset();
    // Unplugged: the bytes have nowhere to go.
    if (mError != ResourceError)
        writeOut();
    // The exclusive mark stays with the tty while anything else keeps it
    // (a pty's other end): let go with the line.
    ::ioctl(mFd, TIOCNXCL);
    ::close(mFd);
    mFd = -1;
    mLock.reset();
    mWriteBuffer.clear();
    QIODevice::close();
}

void KxSerialLine::clearError()
{
    mError = NoError;
}

qint64 KxSerialLine::bytesAvailable() const
{
    return mReadBuffer.size() + QIODevice::bytesAvailable();
}

qint64 KxSerialLine::bytesToWrite() const
{
    return mWriteBuffer.size() + QIODevice::bytesToWrite();
}

bool KxSerialLine::flush()
{
    return writeOut();
}

void KxSerialLine::fail(Error error, int errnum)
{
    mError = error;
    setErrorString(systemText(errnum));
    // A hung-up line reads as ready for ever: it is not watched again.
    if (error == ResourceError && mReadNotifier)
        mReadNotifier->setEnabled(false);
    emit errorOccurred(error);
}

void KxSerialLine::takeIn()
{
    const qsizetype before = mReadBuffer.size();
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(mFd, chunk, sizeof chunk);
        if (n > 0) {
            mReadBuffer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // End of file or EIO: the other end hung up.
        const int errnum = n == 0 ? ENXIO : errno;
        if (mReadBuffer.size() > before)
            emit readyRead();
        if (mFd >= 0)
            fail(errnum == EIO || errnum == ENXIO || errnum == ENODEV ? ResourceError : ReadError,
                 errnum);
        return;
    }
    if (mReadBuffer.size() > before)
        emit readyRead();
}

qint64 KxSerialLine::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, mReadBuffer.size());
    std::memcpy(data, mReadBuffer.constData(), size_t(n));
    mReadBuffer.remove(0, n);
    return n;
}

qint64 KxSerialLine::writeData(const char* data, qint64 size)
{
    if (mFd < 0)
        return -1;
    mWriteBuffer.append(data, size);
    // At once where the line takes it, so that a request goes out before
    // the event loop comes round again.
    writeOut();
    return mWriteFailed ? -1 : size;
}

bool KxSerialLine::writeOut()
{
    mWriteFailed = false;
    if (mFd < 0 || mWriteBuffer.isEmpty())
        return false;
    qsizetype written = 0;
    while (written < mWriteBuffer.size()) {
        const ssize_t n =
            ::write(mFd, mWriteBuffer.constData() + written, size_t(mWriteBuffer.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        const int errnum = errno;
        mWriteBuffer.clear();
        mWriteFailed = true;
        fail(errnum == EIO || errnum == ENXIO ? ResourceError : WriteError, errnum);
        return written > 0;
    }
    mWriteBuffer.remove(0, written);
    if (mWriteNotifier)
        mWriteNotifier->setEnabled(!mWriteBuffer.isEmpty());
    if (written > 0)
        emit bytesWritten(written);
    return written > 0;
}

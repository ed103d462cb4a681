#pragma once

#include <QtCore/QString>

// A pseudo-terminal pair for a simulated serial device: the simulator keeps
// the master, the program under test opens the slave by its path like a
// USB-serial port. The slave is made raw before anyone else opens it, so
// nothing is echoed or translated, and one slave descriptor is held open for
// the pair's whole life: without it the master reports a hang-up whenever the
// program closes its port and a notifier on it would spin.
class PtyPair
{
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool open();
    void close();
    bool isOpen() const { return m_master >= 0; }

    // Non-blocking, close-on-exec.
    int masterFd() const { return m_master; }
    // The kernel's name (/dev/pts/N). Its number is handed to the next pty
    // made anywhere on the machine as soon as this pair closes.
    QString slavePath() const { return m_slavePath; }
    // The path a program under test opens: a link to the slave in a folder
    // of this process's own, named after the slave's number. A program that
    // opens it again after an unplug can reach only this process's next pty
    // of that number, never another test's, and the serial port's lock file,
    // named after the path, is this process's alone.
    QString path() const { return m_privatePath; }

    // A symlink to the slave (e.g. a stable name for a person to type);
    // replaced if it exists, removed again by close().
    bool createLink(const QString& linkPath);
    QString linkPath() const { return m_linkPath; }

    // The line speed the program set on its end. On Linux the master's
    // termios are the slave's, so this follows every tcsetattr() the program
    // makes; 0 when the speed is not one of the known rates.
    quint32 slaveBaudRate() const;

    QString errorString() const { return m_error; }

private:
    void removeLink();
    bool createPrivateLink();
    // A link to the slave at linkPath, in place of a symlink there.
    bool placeLink(const QString& linkPath);
    void removePrivateLink();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    QString m_privatePath;
    QString m_error;
};

// Conversions between numeric rates and termios speed constants, shared by
// the pty and by real ttys the simulator may drive.
namespace VuraviBaud {
quint32 fromSpeed(unsigned int speed);
unsigned int toSpeed(quint32 baud); // 0 (B0) when the rate has no constant
} // namespace VuraviBaud

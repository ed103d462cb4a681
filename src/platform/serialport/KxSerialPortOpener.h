#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class KxSerialLine;

// Why a serial port could not be opened, in the terms a user can act on:
// give the account access, close the program that holds the port, or remove
// a file that stands at the port's lock name.
struct KxSerialOpenFailure
{
    enum Kind {
        None,
        NoAccess,  // the device node's mode keeps this account out
        InUse,     // another program holds it (its lock file, flock or an exclusive open)
        InUseByUs, // another copy of this program holds its lock
        StaleLock, // a lock of an ended process that this account may not remove
        NotALock,  // something at a lock name that no program writes as a lock
        OtherFailure
    };
    Kind kind = None;
    // NoAccess: the group that owns the device node, when joining it gives
    // access; empty when no group does (a node of root's alone).
    QString group;
    qint64 holderPid = 0; // InUse, InUseByUs, StaleLock: the holder's process, 0 unknown
    // InUse, InUseByUs: the lock or the process it names is another user's,
    // whom this account cannot make let go.
    bool otherUser = false;
    QString lockFile;          // StaleLock, NotALock: the file in the way
    bool lockIsFolder = false; // NotALock: it is a folder
    QString detail;            // the system's text, for the log

    // One line for the log.
    QString describe() const;
};

// A lock file this process wrote for a port it holds. The file is removed
// when the lock goes, unless something else stands at its name by then. The
// process knows its own locks by these alone: a lock file that names this
// process but is not one of them was left by an earlier process of the same
// number, or put there by someone else.
class KxSerialPortLock
{
public:
    KxSerialPortLock(const QString& file, quint64 device, quint64 inode);
    ~KxSerialPortLock();
    KxSerialPortLock(const KxSerialPortLock&) = delete;
    KxSerialPortLock& operator=(const KxSerialPortLock&) = delete;

    QString file() const { return mFile; }
    // One of this process's locks: the file of that device and inode.
    static bool isOwn(quint64 device, quint64 inode);

private:
    QString mFile;
    quint64 mDevice;
    quint64 mInode;
};

// Opens a serial port as the one owner of its locks and, when that fails,
// says why. Every lock name is judged here, in every form programs write
// (the classic one of serial terminal tools, "LCK..ttyUSB0" with the pid in
// ten ASCII digits or as a binary int, and Qt's with pid, application and
// host): a live lock keeps the port, a stale one is removed, and one this
// account may not remove keeps the port too. The program's own lock is then
// made at the first lock name by an exclusive create, so a file put there
// since the look is found, judged again, never taken over; the node is
// opened without blocking, flocked as terminal programs that write no lock
// file mark their port, and opened exclusively (TIOCEXCL). No lock code but
// this runs for the port: Qt's serial port, which would take a lock it
// thinks stale over by reading a second file beside it, is not used.
//
// Every local user may create files in the lock folders, so a lock name is
// looked at with lstat and read only when it is a plain file, opened without
// blocking and without following a link, and read for a few bytes: a pipe
// or a link to an endless file there never holds up the caller.
//
// The node's open is a function object so that a test can feed in what a
// real machine does to a user who is not root (denied, busy) where the tests
// run as root, which file modes and exclusive opens do not stop.
class KxSerialPortOpener
{
public:
    // Opens the node at that path for reading and writing without blocking:
    // the descriptor, or the errno negated.
    using OpenFunction = std::function<int(const QString& location)>;

    // The system's: open(2), /var/lock and /run/lock.
    KxSerialPortOpener();
    KxSerialPortOpener(OpenFunction open, QStringList lockFolders);

    KxSerialOpenFailure open(KxSerialLine& line) const;

    // The device path a port name stands for, as QSerialPort takes it.
    static QString locationOf(const QString& portName);
    // The lock file names ("LCK..ttyUSB0") a tool may have written for that
    // path: after the name below /dev, and after the whole path.
    static QStringList lockFileNames(const QString& location);

    struct LockHolder
    {
        qint64 pid = 0;
        QString application; // empty in the classic form
        bool classic = true;
        uint owner = 0; // the lock file's owner
        quint64 device = 0;
        quint64 inode = 0;
    };
    // What stands at a lock name.
    struct LockFile
    {
        enum State { Absent, Lock, NotALock };
        State state = Absent;
        LockHolder holder;   // Lock
        QString why;         // NotALock: what it is instead, for the log
        bool folder = false; // NotALock: a folder
    };
    static LockFile readLock(const QString& file);
    // kill(pid, 0): a process of another user is alive too.
    static bool processAlive(qint64 pid);
    // The lock's process is alive and, in Qt's form, runs the program named;
    // one whose program this account may not see counts as alive.
    static bool holderAlive(const LockHolder& holder);
    // The owner of a live process, -1 when it is not to be seen.
    static qint64 processOwner(qint64 pid);
    // What Qt's lock files of this program name it: the executable's name.
    static QString ownProgramName();

private:
    // What the port's lock names hold, the first that keeps the port from
    // this process: a live lock of another, or something that is no lock. A
    // stale lock is removed on the way when `removeStale` is set; one that
    // stays (not removed, or not removable) is named in `stale`.
    struct LockScan
    {
        std::optional<LockHolder> live;
        QString liveFile;
        bool liveIsOwn = false; // this process's lock: the port is open here

        QString notALock;
        QString notALockWhy;
        bool notALockIsFolder = false;
        std::optional<LockHolder> stale;
        QString staleFile;
    };
    LockScan scanLocks(const QString& location, bool removeStale) const;
    // Fills in `failure` from what the lock names hold; false when nothing
    // there keeps the port from this process.
    static bool keptByLock(const LockScan& scan, KxSerialOpenFailure& failure);
    // The program's own lock at the port's first lock name, in the first
    // folder that takes it; null with `taken` set when a file stands there.
    std::unique_ptr<KxSerialPortLock> takeLock(const QString& location, bool& taken) const;
    // Opens, flocks and hands the node to the line.
    KxSerialOpenFailure openNode(KxSerialLine& line, const QString& location,
                                 std::unique_ptr<KxSerialPortLock> lock) const;

    OpenFunction mOpen;
    QStringList mLockFolders;
};

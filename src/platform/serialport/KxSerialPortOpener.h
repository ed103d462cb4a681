#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QSerialPort;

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
    qint64 holderPid = 0;      // InUse, InUseByUs, StaleLock: the lock's process, 0 unknown
    bool otherUser = false;    // InUse, InUseByUs: the lock is another user's
    QString lockFile;          // StaleLock, NotALock: the file in the way
    bool lockIsFolder = false; // NotALock: it is a folder
    QString detail;            // the system's text, for the log

    // One line for the log.
    QString describe() const;
};

// Opens a serial port and, when that fails, finds out why. Qt's port takes
// a lock file of its own form (pid, application, host) and treats one
// without an application line, the classic form that serial terminal tools
// write ("LCK..ttyUSB0", the pid in ten ASCII digits or as a binary int), as
// stale whatever its process. So every lock, of any form, is judged here
// before the port is opened: a live one keeps the port, a stale one is
// removed, and one this account may not remove keeps the port too. Qt's
// port is asked only when the lock names are free, and never takes over a
// lock it thinks stale: it would do that by a second file beside the lock
// (NAME.rmlock), read blocking and whole on the caller's thread. Terminal
// programs that write no lock file mark the port with flock(2) instead; that
// is honoured too, and the port is flocked in turn while it is open. Qt
// reports a lock held and a node it may not open alike as a permission
// error, so after a failure the lock files and the node itself are asked
// which it was.
//
// Every local user may create files in the lock folders, so a lock name is
// looked at with lstat and read only when it is a plain file, opened without
// blocking and without following a link: a pipe there would otherwise block
// the caller for good.
//
// The three steps are function objects so that a test can feed in what a
// real machine does to a user who is not root (denied, busy) where the tests
// run as root, which file modes and exclusive opens do not stop.
class KxSerialPortOpener
{
public:
    // Opens the port as the driver wants it; true when it is open.
    using OpenFunction = std::function<bool(QSerialPort& port)>;
    // The errno of opening the device node at that path for reading and
    // writing, 0 when it opens.
    using ProbeFunction = std::function<int(const QString& location)>;

    // The system's: QSerialPort::open, open(2), /var/lock and /run/lock.
    KxSerialPortOpener();
    KxSerialPortOpener(OpenFunction open, ProbeFunction probe, QStringList lockFolders);

    KxSerialOpenFailure open(QSerialPort& port) const;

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
    // The lock's process is alive and, in Qt's form, runs the program named.
    static bool holderAlive(const LockHolder& holder);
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

    OpenFunction mOpen;
    ProbeFunction mProbe;
    QStringList mLockFolders;
};

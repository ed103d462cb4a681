#pragma once

// Waits until no network access manager's thread is left. Qt does not join
// that thread: a manager's destructor returns while the thread still has its
// exit ahead, in which OpenSSL frees the thread's error state and random
// generators. A test process that ends at once can run OpenSSL's own clean-up
// first, which drops that hook, and the leak checker then finds the thread's
// state. A test that uses TLS through a manager calls it from
// cleanupTestCase().
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

namespace TestNetworkThreads {

inline bool waitForEnd(int timeoutMs = 30000)
{
    const auto anyLeft = [] {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(task + QStringLiteral("/comm")));
            // The thread's name, "QNetworkAccessManager thread", cut to 15 bytes.
            if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM"))
                return true;
        }
        return false;
    };
    return QTest::qWaitFor([&] { return !anyLeft(); }, timeoutMs);
}

} // namespace TestNetworkThreads

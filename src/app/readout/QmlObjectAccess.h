#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

// Reads and calls on a QML object from any thread: directly on the object's
// own thread, else queued to that thread and waited for, bounded (an empty
// answer when it did not come in time: that thread may be waiting for the
// caller).
class QmlObjectAccess
{
public:
    QmlObjectAccess() = delete;

    static QVariant read(QObject* object, const char* name);
    // Without an argument when `argument` is invalid; "{}" when the call fails.
    static QVariant call(QObject* object, const char* name, const QVariant& argument);
    static QList<QPointer<QObject>> snapshotList(QObject* object, const char* name);
};

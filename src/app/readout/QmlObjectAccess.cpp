#include "app/readout/QmlObjectAccess.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtQml/QJSValue>
#include <QtQml/QQmlListReference>
#include <QtQml/QQmlProperty>

namespace {

// Runs `work` on the object's thread: directly when that is the caller's
// thread (so the cache never waits on itself), else blocking until done.
template <typename Work> void runOnObjectThread(QObject* object, Work work)
{
    if (object->thread() == QThread::currentThread())
        work();
    else
        QMetaObject::invokeMethod(object, work, Qt::BlockingQueuedConnection);
}

} // namespace

QVariant QmlObjectAccess::read(QObject* object, const char* name)
{
    if (!object)
        return QVariant();
    QVariant result;
    runOnObjectThread(object, [object, name, &result]() { result = object->property(name); });
    return result;
}

QVariant QmlObjectAccess::call(QObject* object, const char* name, const QVariant& argument)
{
    if (!object)
        return QVariant();
    QVariant result;
    bool ok = false;
    runOnObjectThread(object, [object, name, &argument, &result, &ok]() {
        // Looked up first: a component without the function is an expected
        // case, not one for the meta-object system's warning.
        const QByteArray signature = QByteArray(name) + (argument.isValid() ? "(QVariant)" : "()");
        if (object->metaObject()->indexOfMethod(signature.constData()) < 0)
            return;
        ok = argument.isValid() ? QMetaObject::invokeMethod(object, name, Qt::DirectConnection,
                                                            Q_RETURN_ARG(QVariant, result),
                                                            Q_ARG(QVariant, argument))
                                : QMetaObject::invokeMethod(object, name, Qt::DirectConnection,
                                                            Q_RETURN_ARG(QVariant, result));
    });
    if (!ok) {
        // "{}" reads as an empty map and an empty list alike.
        return QVariant(QStringLiteral("{}"));
    }
    // A script function hands back a script value; the cache reads maps and
    // lists.
    if (result.metaType() == QMetaType::fromType<QJSValue>())
        return result.value<QJSValue>().toVariant();
    return result;
}

QList<QPointer<QObject>> QmlObjectAccess::snapshotList(QObject* object, const char* name)
{
    QList<QPointer<QObject>> elements;
    if (!object)
        return elements;
    runOnObjectThread(object, [object, name, &elements]() {
        // A list property reads as a list reference already; anything else is
        // turned into one, which is invalid for a value of another type.
        const QVariant value = QQmlProperty::read(object, QString::fromLatin1(name));
        const QQmlListReference list = value.metaType() == QMetaType::fromType<QQmlListReference>()
                                           ? value.value<QQmlListReference>()
                                           : QQmlListReference(value);
        if (!list.isValid())
            return;
        for (qsizetype i = 0; i < list.count(); ++i)
            elements.append(QPointer<QObject>(list.at(i)));
    });
    return elements;
}

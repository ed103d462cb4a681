#include "app/readout/QmlObjectAccess.h"

#include "platform/threads/OwnerThreadCalls.h"

#include <QtCore/QMetaObject>
#include <QtQml/QJSValue>
#include <QtQml/QQmlListReference>
#include <QtQml/QQmlProperty>

QVariant QmlObjectAccess::read(QObject* object, const char* name)
{
    if (!object)
        return QVariant();
    return ownerthread::call(*object, [object, name] { return object->property(name); })
        .value_or(QVariant());
}

QVariant QmlObjectAccess::call(QObject* object, const char* name, const QVariant& argument)
{
    if (!object)
        return QVariant();
    // Empty when the call failed (on the object's thread, or to get there).
    const std::optional<std::optional<QVariant>> answer =
        ownerthread::call(*object, [object, name, argument]() -> std::optional<QVariant> {
            // Looked up first: a component without the function is an
            // expected case, not one for the meta-object system's warning.
            const QByteArray signature =
                QByteArray(name) + (argument.isValid() ? "(QVariant)" : "()");
            if (object->metaObject()->indexOfMethod(signature.constData()) < 0)
                return std::nullopt;
            QVariant result;
            const bool ok = argument.isValid()
                                ? QMetaObject::invokeMethod(object, name, Qt::DirectConnection,
                                                            Q_RETURN_ARG(QVariant, result),
                                                            Q_ARG(QVariant, argument))
                                : QMetaObject::invokeMethod(object, name, Qt::DirectConnection,
                                                            Q_RETURN_ARG(QVariant, result));
            if (!ok)
                return std::nullopt;
            // A script function hands back a script value, read where its
            // engine runs; the cache reads maps and lists.
            if (result.metaType() == QMetaType::fromType<QJSValue>())
                return result.value<QJSValue>().toVariant();
            return result;
        });
    if (!answer || !*answer) {
        // "{}" reads as an empty map and an empty list alike.
        return QVariant(QStringLiteral("{}"));
    }
    return **answer;
}

QList<QPointer<QObject>> QmlObjectAccess::snapshotList(QObject* object, const char* name)
{
    if (!object)
        return {};
    return ownerthread::call(*object,
                             [object, name] {
                                 QList<QPointer<QObject>> elements;
                                 // A list property reads as a list reference
                                 // already; anything else is turned into one,
                                 // which is invalid for a value of another type.
                                 const QVariant value =
                                     QQmlProperty::read(object, QString::fromLatin1(name));
                                 const QQmlListReference list =
                                     value.metaType() == QMetaType::fromType<QQmlListReference>()
                                         ? value.value<QQmlListReference>()
                                         : QQmlListReference(value);
                                 if (!list.isValid())
                                     return elements;
                                 for (qsizetype i = 0; i < list.count(); ++i)
                                     elements.append(QPointer<QObject>(list.at(i)));
                                 return elements;
                             })
        .value_or(QList<QPointer<QObject>>());
}

#include "app/shell/KeyEmitter.h"

#include "app/shell/ShellLog.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtQml/QQmlApplicationEngine>

#include <memory>

KeyEmitter::KeyEmitter(QQmlApplicationEngine* engine, QObject* parent)
    : QObject(parent), mEngine(engine)
{
}

void KeyEmitter::simulateKey(int keyName)
{
    // Before the main file has loaded, or after it failed to, there is no
    // window to send to: taking the first of an empty list would crash.
    const QList<QObject*> roots = mEngine ? mEngine->rootObjects() : QList<QObject*>();
    if (roots.isEmpty() || !roots.constFirst()) {
        qCWarning(lcShell) << "[KEYEMT] simulateKey: no window to send key" << keyName << "to";
        return;
    }
    auto event = std::make_unique<QKeyEvent>(QEvent::KeyPress, keyName, Qt::NoModifier,
                                             QString::number(keyName), false, 1);
    // The event loop takes ownership of a posted event.
    QCoreApplication::postEvent(roots.constFirst(), event.release(), Qt::NormalEventPriority);
}

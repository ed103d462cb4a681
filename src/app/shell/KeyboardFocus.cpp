#include "app/shell/KeyboardFocus.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

namespace {

KeyboardFocus* gInstance = nullptr;

// Above the overlay that holds every popup and dialog.
constexpr qreal kMarkZ = 2e6;

QQmlEngine* engineOf(QQuickWindow* window)
{
    if (QQmlEngine* engine = qmlEngine(window))
        return engine;
    for (QQuickItem* item : window->contentItem()->childItems())
        if (QQmlEngine* engine = qmlEngine(item))
            return engine;
    return nullptr;
}

} // namespace

void KeyboardFocus::install()
{
    if (gInstance || !QCoreApplication::instance())
        return;
    gInstance = new KeyboardFocus(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gInstance);
}

QQuickItem* KeyboardFocus::markOf(QQuickWindow* window)
{
    return gInstance ? gInstance->mMarks.value(window).data() : nullptr;
}

QQuickItem* KeyboardFocus::mark(QQuickWindow* window)
{
    QPointer<QQuickItem>& mark = mMarks[window];
    if (mark)
        return mark;
    QQmlEngine* engine = engineOf(window);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine);
    component.setData("import qml\nFocusMark {}", QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item)
        return nullptr;
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(window->contentItem());
    item->setParentItem(window->contentItem());
    item->setZ(kMarkZ);
    mark = item;
    return item;
}

void KeyboardFocus::setKeysInUse(QQuickWindow* window, bool inUse)
{
    QQuickItem* item = inUse ? mark(window) : markOf(window);
    if (item)
        item->setProperty("keysInUse", inUse);
}

// A push button: a control that presses (a button, a tool button, a menu's
// or a list's row) and has no state that Space would flip.
bool KeyboardFocus::pressesAsButton(const QQuickItem* item)
{
    return item->inherits("QQuickAbstractButton") && !item->property("checkable").toBool() &&
           item->isEnabled();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
        if (type == QEvent::KeyPress)
            setKeysInUse(window, true);
        else if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin)
            setKeysInUse(window, false);
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (!item || !item->window() || item->window()->activeFocusItem() != item)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) || !pressesAsButton(item))
        return false;
    // One press per stroke, as with Space.
    if (!key->isAutoRepeat()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(item, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(item, &release);
    }
    event->accept();
    return true;
}

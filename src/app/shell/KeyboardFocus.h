#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QQuickItem;
class QQuickWindow;

// What a keyboard user meets in every window. The one focus mark: a
// `FocusMark` over all else in the window frames the item that holds the
// keys while the keys are in use (from a key press until the next mouse or
// touch press), wherever the focus came from: Tab, a dialog that closed, a
// page that opened. A hovered or clicked item is not marked. And Return
// presses a focused push button as Space does, wherever no dialog or slide
// took the key first; the style's buttons answer Space alone.
class KeyboardFocus : public QObject
{
    Q_OBJECT

public:
    // Once per application; later calls do nothing.
    static void install();

    // The window's mark, made at the window's first key press; null before.
    static QQuickItem* markOf(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    QQuickItem* mark(QQuickWindow* window);
    void setKeysInUse(QQuickWindow* window, bool inUse);
    static bool pressesAsButton(const QQuickItem* item);

    QHash<QQuickWindow*, QPointer<QQuickItem>> mMarks;
};

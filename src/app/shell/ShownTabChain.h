#pragma once

#include <QtCore/QObject>

class QQuickItem;

// Tab and Shift+Tab move the focus only between items a person can see.
// Qt's own chain also holds the items of a page under a panel or layer drawn
// over it, outside the window, or clipped away (the pages of a swipe view
// beside the one shown): the focus would go where nobody sees it, and Space
// would press what is not there. An item in a list that scrolls up and down
// stays in the chain; the list scrolls it into sight when it takes the focus.
// Up and Down move between the rows of a list or a page of settings (items
// with `listRow` set), as in a desktop list.
class ShownTabChain : public QObject
{
    Q_OBJECT

public:
    // Once per application; later calls do nothing.
    static void install();

    // Whether `item` is shown, or would be after its list scrolled; the
    // scroll that brings it into sight, in the list's content pixels.
    static bool isShown(QQuickItem* item, qreal* scroll = nullptr, QQuickItem** list = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    // Gives `to` the focus if it is shown, scrolled into sight; whether the
    // focus is now there.
    static bool focusShown(QQuickItem* from, QQuickItem* to, bool backward);
    static void moveToRow(QQuickItem* item, bool up);
};

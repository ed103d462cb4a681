#pragma once

#include <QtQuick/QQuickItem>

// An invisible item that pages lay over their content to receive swipes from
// the screen edge. The desktop has no edge gestures: the item keeps its
// properties and signals so that the pages load and bind, and never emits a
// swipe.
class EdgeSwipe : public QQuickItem
{
    Q_OBJECT
    // Deliberately shadows QQuickItem::enabled: pages switch the gesture with
    // it, and that must not switch off input to the item.
    Q_PROPERTY(bool enabled READ swipeEnabled WRITE setSwipeEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int edgeWidth READ edgeWidth WRITE setEdgeWidth NOTIFY edgeWidthChanged)

public:
    explicit EdgeSwipe(QQuickItem* parent = nullptr);

    bool swipeEnabled() const { return mEnabled; }
    void setSwipeEnabled(bool enabled);
    int edgeWidth() const { return mEdgeWidth; }
    void setEdgeWidth(int width);

signals:
    void enabledChanged();
    void edgeWidthChanged();
    void swipeLeft();
    void swipeRight();
    void swipeDragBegin(int edge);
    void swipeDragUpdate(double deltaX);
    void swipeDragEnd(double deltaX, double velocityX);

private:
    bool mEnabled = false;
    int mEdgeWidth = 64;
};

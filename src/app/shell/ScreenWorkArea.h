#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtGui/QWindow>

class QScreen;

// The work area (the available geometry: the screen less its panels, in
// logical pixels) of the screen a window is on, so the window can keep its
// size limits inside it. Follows the window to another screen and the
// screen's panels and scale as they change; without a window, the primary
// screen's.
class ScreenWorkArea : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(qreal width READ width NOTIFY sizeChanged)
    Q_PROPERTY(qreal height READ height NOTIFY sizeChanged)

public:
    explicit ScreenWorkArea(QObject* parent = nullptr);

    static void registerQmlType();

    QWindow* window() const { return mWindow; }
    void setWindow(QWindow* window);
    qreal width() const { return mSize.width(); }
    qreal height() const { return mSize.height(); }

signals:
    void windowChanged();
    void sizeChanged();

private:
    void followScreen(QScreen* screen);
    void update();

    QPointer<QWindow> mWindow;
    QPointer<QScreen> mScreen;
    QMetaObject::Connection mWindowScreen;
    QMetaObject::Connection mScreenArea;
    QSizeF mSize;
};

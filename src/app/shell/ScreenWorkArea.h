#pragma once

#include <QtCore/QMargins>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QSizeF>
#include <QtGui/QWindow>

class QScreen;

// The room a window's content has on the screen it is on: the work area
// (the available geometry: the screen less its panels, in logical pixels)
// less the frame the window manager draws around the window, so the window
// can keep its size limits inside it with its frame. Follows the window to
// another screen, the screen's panels and scale, and the frame as the window
// manager reports it (known only once the window is shown); without a
// window, the primary screen's whole work area.
class ScreenWorkArea : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(qreal width READ width NOTIFY sizeChanged)
    Q_PROPERTY(qreal height READ height NOTIFY sizeChanged)
    // The window with its frame, on the screen (logical pixels).
    Q_PROPERTY(QRectF frameGeometry READ frameGeometry NOTIFY frameGeometryChanged)

public:
    explicit ScreenWorkArea(QObject* parent = nullptr);

    static void registerQmlType();

    QWindow* window() const { return mWindow; }
    void setWindow(QWindow* window);
    qreal width() const { return mSize.width(); }
    qreal height() const { return mSize.height(); }
    QRectF frameGeometry() const { return mFrameGeometry; }
    // Shrinks the window into the room when it reaches outside the work
    // area, from the size the window system last gave it (the window's own
    // size can lag behind). A maximised or full-screen window is the window
    // manager's to size: it fills the work area, which the room's rounding
    // spare does not, and a resize would take it out of its state; so is a
    // window just restored, until it has its own size back.
    Q_INVOKABLE void keepWindowInside();
    // Reads the frame again: the window manager can change it without an
    // event to the window (its extents come in a property of their own).
    Q_INVOKABLE void refresh() { update(); }

signals:
    void windowChanged();
    void sizeChanged();
    void frameGeometryChanged();
    // The window manager has given a window restored from maximised or full
    // screen its own size back.
    void restored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followScreen(QScreen* screen);
    void update();
    QMargins roomFrame();
    void followState();
    bool nearerNormal(QSize size) const;
    bool frameInside() const;
    bool windowManagerSizes() const;

    QPointer<QWindow> mWindow;
    QPointer<QScreen> mScreen;
    QMetaObject::Connection mWindowScreen;
    QMetaObject::Connection mWindowState;
    QMetaObject::Connection mScreenArea;
    QSizeF mSize;
    QRectF mFrameGeometry;
    // The window's size before it was last maximised or made full screen
    // (and the one before that), and in that state.
    QSize mNormalSize;
    QSize mPriorNormalSize;
    QSize mLargeSize;
    // The frame in the normal state, as the window manager last drew it.
    QMargins mNormalFrame;
    Qt::WindowStates mStates;
    bool mRestoring = false;
};

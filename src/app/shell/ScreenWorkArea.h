#pragma once

#include <QtCore/QMargins>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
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

signals:
    void windowChanged();
    void sizeChanged();
    void frameGeometryChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followScreen(QScreen* screen);
    void update();

    QPointer<QWindow> mWindow;
    QPointer<QScreen> mScreen;
    QMetaObject::Connection mWindowScreen;
    QMetaObject::Connection mScreenArea;
    QSizeF mSize;
    QRectF mFrameGeometry;
};

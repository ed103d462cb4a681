#include "app/shell/ScreenWorkArea.h"

#include "platform/version/TcQmlModules.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtQml/QQmlEngine>

#include <algorithm>
#include <cmath>

ScreenWorkArea::ScreenWorkArea(QObject* parent) : QObject(parent)
{
    followScreen(QGuiApplication::primaryScreen());
}

void ScreenWorkArea::registerQmlType()
{
    qmlRegisterType<ScreenWorkArea>(TcQmlModule::kApp, 1, 0, "ScreenWorkArea");
}

void ScreenWorkArea::setWindow(QWindow* window)
{
    if (window == mWindow)
        return;
    disconnect(mWindowScreen);
    if (mWindow)
        mWindow->removeEventFilter(this);
    mWindow = window;
    if (window) {
        mWindowScreen =
            connect(window, &QWindow::screenChanged, this, &ScreenWorkArea::followScreen);
        window->installEventFilter(this);
    }
    followScreen(window ? window->screen() : QGuiApplication::primaryScreen());
    emit windowChanged();
}

bool ScreenWorkArea::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has no signal for the frame: the window manager sets it when it
    // takes the window on (reparenting it, which moves the window) and may
    // change it with the window's state, which resizes it.
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ScreenWorkArea::followScreen(QScreen* screen)
{
    disconnect(mScreenArea);
    mScreen = screen;
    if (screen)
        mScreenArea =
            connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWorkArea::update);
    update();
}

// Qt gives the work area and the frame in logical pixels, each edge rounded
// to a whole one: at a scale other than 1 the work area can read half a
// pixel larger than it is and each margin of the frame half a pixel smaller,
// so the room keeps that much spare, and a window that fills it never
// reaches past the work area by a device pixel.
static qreal roundingSpare(qreal scale, int nearMargin, int farMargin)
{
    if (qFuzzyCompare(scale, 1.0))
        return 0;
    return 0.5 + (nearMargin > 0 ? 0.5 : 0) + (farMargin > 0 ? 0.5 : 0);
}

void ScreenWorkArea::update()
{
    const QMargins frame = mWindow ? mWindow->frameMargins() : QMargins();
    QSizeF size;
    if (mScreen) {
        const QSize available = mScreen->availableSize();
        const qreal scale = mScreen->devicePixelRatio();
        const auto room = [scale](int length, int near, int far) {
            return std::max(0.0, std::floor(length - near - far - roundingSpare(scale, near, far)));
        };
        size = QSizeF(room(available.width(), frame.left(), frame.right()),
                      room(available.height(), frame.top(), frame.bottom()));
    }
    const QRectF frameGeometry = mWindow ? QRectF(mWindow->frameGeometry()) : QRectF();
    if (frameGeometry != mFrameGeometry) {
        mFrameGeometry = frameGeometry;
        emit frameGeometryChanged();
    }
    if (size == mSize)
        return;
    mSize = size;
    emit sizeChanged();
}

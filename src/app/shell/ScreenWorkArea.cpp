#include "app/shell/ScreenWorkArea.h"

#include "platform/version/TcQmlModules.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindowStateChangeEvent>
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
    disconnect(mWindowState);
    if (mWindow)
        mWindow->removeEventFilter(this);
    mWindow = window;
    mStates = window ? window->windowStates() : Qt::WindowStates();
    if (window) {
        mWindowScreen =
            connect(window, &QWindow::screenChanged, this, &ScreenWorkArea::followScreen);
        mWindowState =
            connect(window, &QWindow::windowStateChanged, this, &ScreenWorkArea::followState);
        window->installEventFilter(this);
    }
    followScreen(window ? window->screen() : QGuiApplication::primaryScreen());
    emit windowChanged();
}

// The states in which the window manager gives the window its size.
static constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

// Qt changes the state as soon as it is asked and again when the window
// manager says it, with no event for the first and, for the second, the
// first as the old state: the last one seen is kept here.
void ScreenWorkArea::followState()
{
    const Qt::WindowStates states = mWindow->windowStates();
    if (states == mStates)
        return;
    const bool wasLarge = mStates & kLarge;
    mStates = states;
    if (states & kLarge) {
        mLargeSize = mWindow->size();
    } else if (wasLarge && !(states & Qt::WindowMinimized)) {
        mRestoring = !nearerNormal(mWindow->size());
        if (!mRestoring)
            emit restored();
    }
}

bool ScreenWorkArea::nearerNormal(QSize size) const
{
    const auto distance = [size](QSize to) {
        return std::abs(size.width() - to.width()) + std::abs(size.height() - to.height());
    };
    // The window manager may resize the window before it says the state: the
    // last normal size was then already the large one.
    const QSize normal = mNormalSize == mLargeSize ? mPriorNormalSize : mNormalSize;
    return distance(normal) < distance(mLargeSize) || normal == mLargeSize;
}

bool ScreenWorkArea::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has no signal for the frame: the window manager sets it when it
    // takes the window on (reparenting it, which moves the window) and may
    // change it with the window's state, which resizes it.
    switch (event->type()) {
    case QEvent::WindowStateChange:
        followState();
        update();
        break;
    // A window restored from maximised or full screen reads that state's
    // size, and then sizes between, with a mix of old and new frames, until
    // the window manager has given it its own size back (near the one it
    // had before: the window manager may add the frame's rounding).
    case QEvent::Resize:
        if (watched == mWindow) {
            if (mWindow->windowStates() & kLarge) {
                mLargeSize = mWindow->size();
            } else if (!mRestoring) {
                mPriorNormalSize = mNormalSize;
                mNormalSize = mWindow->size();
            } else if (nearerNormal(mWindow->size())) {
                mRestoring = false;
                emit restored();
            }
        }
        update();
        break;
    case QEvent::Expose:
    case QEvent::Move:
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
    mRestoring = false;
    if (screen)
        mScreenArea =
            connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWorkArea::update);
    update();
}

// The frame the room is kept for: the window's own while it is framed in
// its normal state. Full screen it has none, and just restored none yet
// (the window manager sends the extents after the state): the room then
// keeps the normal state's frame, or the minimum asked in full screen would
// stay with the window restored and bring it back taller than the room.
QMargins ScreenWorkArea::roomFrame()
{
    if (!mWindow)
        return {};
    const QMargins frame = mWindow->frameMargins();
    const bool normal = !(mWindow->windowStates() & (kLarge | Qt::WindowMinimized));
    if (normal && !frame.isNull()) {
        mNormalFrame = frame;
        return frame;
    }
    return QMargins(std::max(frame.left(), mNormalFrame.left()),
                    std::max(frame.top(), mNormalFrame.top()),
                    std::max(frame.right(), mNormalFrame.right()),
                    std::max(frame.bottom(), mNormalFrame.bottom()));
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

void ScreenWorkArea::keepWindowInside()
{
    update();
    if (!mWindow || windowManagerSizes() || frameInside())
        return;
    const QSize size = mWindow->frameGeometry().marginsRemoved(mWindow->frameMargins()).size();
    const auto fit = [](int length, qreal room) {
        return room > 0 ? std::min(length, static_cast<int>(room)) : length;
    };
    const QSize fitted(fit(size.width(), mSize.width()), fit(size.height(), mSize.height()));
    if (fitted != size)
        mWindow->resize(fitted);
}

// Whether the window with its frame lies inside the work area, to within
// the rounding of Qt's logical pixels: a window the window manager made as
// large as the work area does.
bool ScreenWorkArea::frameInside() const
{
    if (!mWindow || !mScreen)
        return true;
    // Each edge of the work area and of the frame, read in logical pixels,
    // can be out by up to one and a half.
    const qreal slack = qFuzzyCompare(mScreen->devicePixelRatio(), 1.0) ? 0 : 1.5;
    const QRectF area = QRectF(mScreen->availableGeometry()).adjusted(-slack, -slack, slack, slack);
    return area.contains(QRectF(mWindow->frameGeometry()));
}

bool ScreenWorkArea::windowManagerSizes() const
{
    return mWindow && (mRestoring || (mWindow->windowStates() & (kLarge | Qt::WindowMinimized)));
}

void ScreenWorkArea::update()
{
    const QMargins frame = roomFrame();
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

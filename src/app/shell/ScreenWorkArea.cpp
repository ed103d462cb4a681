#include "app/shell/ScreenWorkArea.h"

#include "platform/version/TcQmlModules.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtQml/QQmlEngine>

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
    mWindow = window;
    if (window)
        mWindowScreen =
            connect(window, &QWindow::screenChanged, this, &ScreenWorkArea::followScreen);
    followScreen(window ? window->screen() : QGuiApplication::primaryScreen());
    emit windowChanged();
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

void ScreenWorkArea::update()
{
    const QSizeF size = mScreen ? QSizeF(mScreen->availableSize()) : QSizeF();
    if (size == mSize)
        return;
    mSize = size;
    emit sizeChanged();
}

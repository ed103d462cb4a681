#include "firmware/updaters/XupdaterTimer.h"

XupdaterTimer::XupdaterTimer(std::function<bool()> function) : mFunction(std::move(function))
{
    connect(this, &QTimer::timeout, this, &XupdaterTimer::onTimeout);
}

void XupdaterTimer::startTimer(std::chrono::milliseconds interval, std::function<bool()> function)
{
    auto* timer = new XupdaterTimer(std::move(function));
    timer->setInterval(interval);
    timer->start();
}

void XupdaterTimer::onTimeout()
{
    if (mFunction())
        return;
    stop();
    deleteLater();
}

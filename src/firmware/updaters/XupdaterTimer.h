#pragma once

#include <QtCore/QTimer>

#include <chrono>
#include <functional>

// A repeating timer that calls one function until it returns false, then
// deletes itself.
class XupdaterTimer : public QTimer
{
    Q_OBJECT
public:
    static void startTimer(std::chrono::milliseconds interval, std::function<bool()> function);

private:
    explicit XupdaterTimer(std::function<bool()> function);
    void onTimeout();

    std::function<bool()> mFunction;
};

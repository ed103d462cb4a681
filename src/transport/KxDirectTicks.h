#pragma once

#include <initializer_list>

// The serial parts count time in 100 ms steps and say how many steps from
// now their next action comes, 0 meaning none is due. The driver sleeps
// until the soonest of them instead of waking for every step.
namespace KxDirectTicks {

// The soonest of several such counts; 0 when none of them is due.
constexpr int soonest(std::initializer_list<int> counts)
{
    int due = 0;
    for (const int count : counts)
        if (count > 0 && (due == 0 || count < due))
            due = count;
    return due;
}

} // namespace KxDirectTicks

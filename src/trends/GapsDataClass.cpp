/*
 * Gaps arrive newer boundary first: an end is appended with its start still at -1, and the
 * following insertGapStart() fills that same entry in.
 */
#include "trends/GapsDataClass.h"

void GapsDataClass::insertGap(qint64 end, qint64 start)
{
    gaps.append(GapData{end, start});
}

void GapsDataClass::insertGapStart(qint64 start)
{
    if (!gaps.isEmpty() && gaps.last().start == -1)
        gaps.last().start = start;
    else
        gaps.append(GapData{-1, start});
}

bool GapsDataClass::contains(qint64 timestamp) const
{
    for (const GapData& g : gaps) {
        if (g.end != -1 && g.start != -1 && g.start <= timestamp && timestamp <= g.end)
            return true;
    }
    return false;
}

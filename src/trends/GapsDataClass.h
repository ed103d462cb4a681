#pragma once

#include <QtCore/QList>
#include <QtCore/QtGlobal>

// The stretches of one register's history without samples (gaps) or with
// uncertain sample times (uncertain time lapses). Times are UTC seconds; -1
// marks a boundary that is not set.
class GapsDataClass
{
public:
    struct GapData
    {
        qint64 end = -1;   // the newer boundary
        qint64 start = -1; // the older boundary
        bool operator==(const GapData& o) const { return end == o.end && start == o.start; }
    };

    void insertGap(qint64 end, qint64 start);
    // Completes the last gap when its start is open, else opens a new one
    // without an end.
    void insertGapStart(qint64 start);
    // True when a gap with both boundaries set holds `timestamp`, both ends
    // included.
    bool contains(qint64 timestamp) const;

    QList<GapData> gaps;
};

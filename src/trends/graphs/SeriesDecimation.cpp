/*
 * Binary searches cut the series to the window plus one neighbour on each side, then a single pass
 * reduces each pixel column to its lowest and highest point. Both steps rely on ascending x.
 * Sparse windows skip the pass.
 */
#include "trends/graphs/SeriesDecimation.h"

#include <algorithm>
#include <cmath>

namespace seriesdecimation {

QList<QPointF> decimate(const QList<QPointF>& points, double from, double to, int columns)
{
    // Written as a negation so that a NaN bound also gives an empty list.
    if (points.isEmpty() || !(to > from) || columns < 1)
        return {};
    const auto byX = [](const QPointF& p, double x) {
        return p.x() < x;
    };
    auto first = std::lower_bound(points.cbegin(), points.cend(), from, byX);
    auto last = std::upper_bound(points.cbegin(), points.cend(), to,
                                 [](double x, const QPointF& p) { return x < p.x(); });
    if (first != points.cbegin())
        --first;
    if (last != points.cend())
        ++last;
    const auto inWindow = std::distance(first, last);
    if (inWindow <= 2 * qsizetype(columns))
        return QList<QPointF>(first, last);

    QList<QPointF> out;
    out.reserve(2 * columns + 2);
    const double columnWidth = (to - from) / columns;
    // A point right on the window's end belongs to the last column.
    const auto columnOf = [&](const QPointF& p) {
        // From 0 to 100 over 10 columns, x = 100 gives 10 and is capped to 9.
        return std::min<qint64>(columns - 1,
                                static_cast<qint64>(std::floor((p.x() - from) / columnWidth)));
    };
    // At least three points remain here, so `first` can be dereferenced.
    auto it = first;
    // The point left of the window keeps the line running to the left edge.
    if (it->x() < from)
        out.append(*it++);
    while (it != last && it->x() <= to) {
        const qint64 column = columnOf(*it);
        QPointF low = *it;
        QPointF high = *it;
        for (++it; it != last && it->x() <= to; ++it) {
            if (columnOf(*it) != column)
                break;
            // NaN never replaces a number, as the chart skips it anyway.
            if (it->y() < low.y() || std::isnan(low.y()))
                low = *it;
            if (it->y() > high.y() || std::isnan(high.y()))
                high = *it;
        }
        // Strict comparisons keep the first of equal values, so a flat column adds one point.
        if (low == high) {
            out.append(low);
        } else if (low.x() <= high.x()) {
            out.append(low);
            out.append(high);
        } else {
            out.append(high);
            out.append(low);
        }
    }
    // The loop stopped beyond `to`, leaving just the right-hand neighbour.
    if (it != last)
        out.append(*it);
    return out;
}

} // namespace seriesdecimation

#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>

// Thins a stored series to what a chart of a given width can show. A year of
// minute samples is half a million points; drawn as they are, every repaint of
// the chart walks all of them, although at most a few per pixel column differ.
namespace seriesdecimation {

// The points of `points` (ascending in x) a chart showing x from `from` to
// `to` over `columns` pixel columns needs: the lowest and highest point of each
// column in their own order, plus the nearest point outside each end so the
// line still runs to the edges. A window holding no more than two points per
// column is returned whole, so a zoomed-in chart shows every stored sample.
QList<QPointF> decimate(const QList<QPointF>& points, double from, double to, int columns);

} // namespace seriesdecimation

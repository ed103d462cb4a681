#pragma once

#include <QtQml/QQmlExtensionPlugin>

// The graph view's QML module ("com.duraraverodiz.graphs"), loaded by the
// engine when a page first imports it: the chart library and the widgets
// behind it were mapped and bound at every start, though only the Trends
// pages draw a chart.
class GraphsPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char* uri) override;
};

/*
 * Hands QML type registration to GraphHandler, which gets no module URI.
 */
#include "trends/graphs/GraphsPlugin.h"

#include "trends/graphs/GraphHandler.h"

void GraphsPlugin::registerTypes(const char* uri)
{
    Q_UNUSED(uri)
    GraphHandler::registerQmlType();
}

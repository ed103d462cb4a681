/*
 * Makes a new controller on each call, owned by `parent`.
 */
#include "tools/LogConverterPlugin.h"

#include "tools/PRAVIKSQLiteQueueToXLSController.h"

QObject* LogConverterPlugin::makeController(QObject* parent) const
{
    return new PRAVIKSQLiteQueueToXLSController(parent);
}

#pragma once

#include "tools/LogConverterMaker.h"

#include <QtCore/QObject>

// The log converter as LogConverterHandle loads it.
class LogConverterPlugin : public QObject, public LogConverterMaker
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LogConverterMaker_iid)
    Q_INTERFACES(LogConverterMaker)

public:
    QObject* makeController(QObject* parent) const override;
};

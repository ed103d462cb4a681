#pragma once

#include <QtCore/QtPlugin>

class QObject;

// The gateway log converter as a plugin of its own: its libraries (the zip
// writer behind the workbook) were mapped and bound at every start, for a
// tool few users open. It makes the converter's controller.
class LogConverterMaker
{
public:
    virtual ~LogConverterMaker() = default;

    // A PRAVIKSQLiteQueueToXLSController, a child of `parent`.
    virtual QObject* makeController(QObject* parent) const = 0;
};

#define LogConverterMaker_iid "com.tamselo.tamselo_connect.LogConverterMaker/1.0"
Q_DECLARE_INTERFACE(LogConverterMaker, LogConverterMaker_iid)

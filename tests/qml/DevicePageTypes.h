#pragma once

// The types the device page frame uses, registered as the program does, for
// runners that open device pages outside the program.

#include "devices/models/DeviceUpdatesListModel.h"
#include "firmware/updaters/DupUpdaterError.h"
#include "firmware/updaters/XupUpdaterError.h"

#include <QtQml/QQmlEngine>

namespace quickpage {

inline void registerDevicePageTypes()
{
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    qmlRegisterType<XupUpdaterError>("com.tamselo.tamselo_connect", 1, 0, "XupUpdaterError");
    qmlRegisterType<DupUpdaterError>("com.tamselo.kxdirect_lib", 1, 0, "DupUpdaterError");
}

} // namespace quickpage

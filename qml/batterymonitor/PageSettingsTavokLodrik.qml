import QtQuick
import qml

// The first settings page of the Tavok shunts.
BatteryMonitorSettingsRoot {
    shuntRoot: true
}

import QtQuick
import qml

// The first settings page of the battery monitors and Lodrik shunts.
BatteryMonitorSettingsRoot {
    shuntRoot: false
}

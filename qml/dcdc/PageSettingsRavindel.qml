import QtQuick
import qml

// The alternator sensor's settings panel.
SensorSettingsPage {
    closeIconColor: "white"
}

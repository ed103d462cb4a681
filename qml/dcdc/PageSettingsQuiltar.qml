import QtQuick
import qml

// The battery sensor's settings panel.
SensorSettingsPage {}

import QtQuick
import qml

// The device page of the modular BMS without NG batteries.
TavokRezurOvaDevicePage {
}

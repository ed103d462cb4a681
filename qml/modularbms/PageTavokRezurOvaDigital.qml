import QtQuick
import qml

// The device page of the NG modular BMS: the same page with the Battery tab
// of the bank's batteries and cells.
TavokRezurOvaDevicePage {
    ngLayout: true
}

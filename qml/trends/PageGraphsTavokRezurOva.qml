import QtQuick
import qml

// The rezur OVA's Trends tab is the ion BMS's, remembered series choice included.
PageGraphsTavokIonBms {}

import QtQuick
import qml

VPage {
    title: qsTr("Devices")
}

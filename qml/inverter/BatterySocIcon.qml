import QtQuick

// A battery outline filled from the bottom in proportion to the state of
// charge; users pass 0 while the device has no value.
Image {
    id: root

    property real soc: 0

    source: "qrc:/theme/ic_battery_outline.svg"
    height: 80
    sourceSize.height: 80
    fillMode: Image.PreserveAspectFit

    Rectangle {
        objectName: "socBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.height * 0.14
        width: root.width * 0.8
        height: root.height * 0.62 * root.soc / 100
        color: "white"
    }
}

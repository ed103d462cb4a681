import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root

    width: 1024
    height: 720
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Tamselo Connect"
}

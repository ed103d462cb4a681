import QtQuick
import QtQuick.Controls
import qml

Label {
    font.pixelSize: 14
    color: VStyle.normalTextColor
}

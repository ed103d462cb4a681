import QtQuick
import QtQuick.Controls
import qml

// The page dots of the onboarding and highlights pagers: the current page's
// dot in the demo yellow, the others white. Not clickable.
PageIndicator {
    id: root

    interactive: false
    delegate: Rectangle {
        required property int index
        width: 8
        height: 8
        radius: 4
        color: index === root.currentIndex ? VStyle.colorDemoProduct : "white"
        Behavior on color {
            ColorAnimation { duration: 100 }
        }
    }
}

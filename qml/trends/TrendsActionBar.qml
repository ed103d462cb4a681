import QtQuick
import QtQuick.Controls
import qml

// The strip at the foot of the Trends tab: the switch between the day
// overview and the graph view, and the actions menu. It decides nothing: each
// user action becomes a signal for the page, and it takes the size of
// whichever view holds it.
Item {
    id: root

    property bool advancePageVisible: false
    property bool hasStoredTrends: false
    property bool storedTrendsFailed: false
    property color buttonSelectedColor: VStyle.buttonSelectedBackgroundColor
    property color buttonColor: VStyle.buttonUnselectedBackgroundColor

    readonly property bool switchShown: hasStoredTrends && !storedTrendsFailed
    readonly property color overviewColor: advancePageVisible ? buttonColor : buttonSelectedColor
    readonly property color advanceColor: advancePageVisible ? buttonSelectedColor : buttonColor
    // Stored trends of a demo device or of a loaded settings file are not the device's to clear.
    readonly property bool clearAllowed: !SettingsManager.settingsLoaded
                                         && !(typeof isDemoProduct !== "undefined" && isDemoProduct === true)

    signal toggleView
    signal showLegendsInfo
    signal exportToCsv
    signal clearStoredTrends

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Item {
        id: viewSwitch
        objectName: "viewSwitch"
        width: 90
        height: root.height
        anchors.centerIn: parent
        visible: root.switchShown

        Rectangle {
            id: overviewRectangle
            width: parent.width / 2
            height: parent.height
            x: 2
            color: VStyle.backgroundPrimaryColor
            radius: 5
            border.width: 2
            border.color: root.overviewColor
            Behavior on border.color { ColorAnimation { duration: 100 } }
            IconFont {
                anchors.centerIn: parent
                name: "bar_chart"
                size: 24
                color: root.overviewColor
                Behavior on color { ColorAnimation { duration: 100 } }
            }
        }
        Rectangle {
            id: advanceRectangle
            width: parent.width / 2
            height: parent.height
            x: parent.width - width - 2
            color: VStyle.backgroundPrimaryColor
            radius: 5
            border.width: 2
            border.color: root.advanceColor
            Behavior on border.color { ColorAnimation { duration: 100 } }
            IconFont {
                anchors.centerIn: parent
                name: "show_chart"
                size: 24
                color: root.advanceColor
                Behavior on color { ColorAnimation { duration: 100 } }
            }
        }
        Rectangle {
            id: overviewRectangleAux
            width: 2
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: -1
            color: root.overviewColor
            Behavior on color { ColorAnimation { duration: 100 } }
        }
        Rectangle {
            id: advanceRectangleAux
            width: 2
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: 1
            color: root.advanceColor
            Behavior on color { ColorAnimation { duration: 100 } }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.toggleView()
        }
    }

    Rectangle {
        id: settingsRectangle
        objectName: "settingsRectangle"
        width: 45
        height: root.height
        anchors.right: parent.right
        anchors.rightMargin: 36
        color: VStyle.backgroundPrimaryColor
        radius: 5
        border.width: 2
        border.color: root.buttonSelectedColor
        IconFont {
            anchors.centerIn: parent
            name: "menu"
            size: 24
            color: root.buttonSelectedColor
            Behavior on color { ColorAnimation { duration: 100 } }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: actionsMenu.open()
        }

        VMenu {
            id: actionsMenu
            objectName: "actionsMenu"
            x: -width - 8
            y: -implicitHeight - 8

            MenuItem {
                objectName: "legendEntry"
                text: qsTr("Legend")
                visible: root.advancePageVisible
                enabled: root.advancePageVisible
                height: visible ? implicitHeight : 0
                onTriggered: root.showLegendsInfo()
            }
            MenuItem {
                objectName: "exportEntry"
                text: qsTr("Export to CSV")
                visible: root.switchShown
                height: visible ? implicitHeight : 0
                onTriggered: root.exportToCsv()
            }
            MenuSeparator {
                visible: root.switchShown
                height: visible ? implicitHeight : 0
            }
            MenuItem {
                objectName: "clearEntry"
                text: qsTr("Clear stored data")
                visible: root.hasStoredTrends
                enabled: root.clearAllowed
                height: visible ? implicitHeight : 0
                onTriggered: root.clearStoredTrends()
            }
        }
    }
}

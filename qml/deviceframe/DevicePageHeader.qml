import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The tool bar of a device page: back to the device list, and the button
// that opens the side panel with the product's settings (or its information
// when it has no settings), with a badge when something there wants a look.
// A device behind a portal gateway shows the gateway's busy sign beside it.
VToolBar {
    id: pageHeader

    // Set by the device page.
    property bool settingsEnabled: false
    property bool hasSettingsPage: false
    property bool showBadge: false
    property bool orlinChild: false
    property bool orlinBusy: false

    property var _mqttBusyIndicator: null
    readonly property alias settingsButton: settingsButton

    signal backClicked()
    signal settingsClicked()

    onOrlinChildChanged: {
        if (orlinChild && !_mqttBusyIndicator)
            _mqttBusyIndicator = mqttBusyIndicatorComponent.createObject(toolbarContent)
    }

    ToolButton {
        objectName: "deviceBackButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        contentItem: IconFont {
            anchors.centerIn: parent
            name: "arrow_back"
            color: VStyle.titleTextColor
        }
        onClicked: pageHeader.backClicked()
    }

    RowLayout {
        id: toolbarContent
        objectName: "toolbarContent"
        spacing: 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        ToolButton {
            id: settingsButton
            objectName: "settingsButton"
            enabled: pageHeader.settingsEnabled
            opacity: enabled ? 1 : 0.3
            contentItem: IconFont {
                anchors.centerIn: parent
                name: pageHeader.hasSettingsPage ? "settings" : "info"
                color: VStyle.titleTextColor
                visible: settingsButton.enabled

                VBadge {
                    objectName: "settingsBadge"
                    visible: pageHeader.showBadge
                }
            }
            onClicked: pageHeader.settingsClicked()
        }
    }

    Component {
        id: mqttBusyIndicatorComponent
        BusyIndicatorMqtt {
            active: pageHeader.orlinBusy
            Layout.rightMargin: 8
        }
    }
}

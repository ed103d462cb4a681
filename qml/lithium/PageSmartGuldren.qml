import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the load-disconnect switch: the battery voltage with the
// switch of the load output over the output's state; in a wide window the
// state stands in a side pane of 360. Switching the output off disconnects
// the loads, so it is confirmed first.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.relay_settings !== undefined ? items : null
    readonly property bool outputOn: _items !== null && _items.settings.mode.valid
                                     && Number(_items.settings.mode.value) === 3

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    function _isZero(item) {
        return item.valid && item.value !== undefined && item.value !== null && Number(item.value) === 0
    }

    function getStatus() {
        if (!_items)
            return qsTr("Disabled")
        var live = _items.live_data
        var state = live.outputState.valid ? Number(live.outputState.value) : -1
        if (state === 2)
            return qsTr("Li-Ion connecting")
        if (state === 3)
            return qsTr("Attempting to activate")
        if (state === 1)
            return qsTr("Active")
        if (state === 0 && _isZero(live.errorCode) && _isZero(_items.alarms.alarms)) {
            var reason = live.deviceOffReason.valid ? Number(live.deviceOffReason.value) : 0
            if (reason & 0x04)
                return qsTr("Disabled by user")
            if (reason & 0x08)
                return qsTr("Disabled by REMOTE")
        }
        return qsTr("Disabled")
    }

    function switchOutput(on) {
        if (!_items)
            return
        if (on) {
            _items.settings.mode.setValue(3)
            return
        }
        switchOffDialog.open()
    }

    itemsComponent: ZUdiItemsSmartGuldren {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsSmartGuldren {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    Pane {
        id: livePane
        objectName: "livePane"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        ExpandableDeviceWidget {
            id: statusWidget
            objectName: "statusWidget"
            width: parent.width
            z: 1
            icon: "qrc:/theme/ic_battery_status.svg"
            description: qsTr("Battery status")
            minHeight: 56
            maxHeight: root.large ? livePane.height : 320
            isContractable: false
            expandedTopMargin: height * 0.2

            expandedWidget: Column {
                width: parent ? parent.width : 0
                height: root.large ? 380 : 360

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 150
                    sourceSize.width: 140
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/theme/ic_pramel_full.svg"
                }
                VLabel {
                    objectName: "voltageText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    font.pixelSize: 42
                    color: VStyle.titleTextColor
                    text: root._items ? root._items.live_data.batteryVoltage.text : ""
                }
                Item { width: 1; height: 16 }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: 24
                        source: "qrc:/theme/ic_output.svg"
                    }
                    VLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Load output")
                        font.pixelSize: 16
                        opacity: 0.7
                        color: VStyle.titleTextColor
                    }
                    Switch {
                        id: outputSwitch
                        objectName: "outputSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: root.outputOn
                        // A tap asks; the switch shows what the device reports.
                        onToggled: {
                            var wanted = checked
                            checked = Qt.binding(function () { return root.outputOn })
                            root.switchOutput(wanted)
                        }
                    }
                }
            }

            Loader {
                objectName: "networkButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                source: root._optional("ButtonDaRaruzNetworking.qml")
            }
        }

        FlickableLiveData {
            id: portraitFlickable
            objectName: "portraitFlickable"
            anchors.top: statusWidget.bottom
            visible: !root.large
            contractableWidget: statusWidget
            contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: portraitFlickable.width
                active: root.itemsLoadAllowed && !root.large
                sourceComponent: liveValues
            }
        }
    }

    Pane {
        id: landscapePane
        objectName: "landscapePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }
        Loader {
            objectName: "sideValuesLoader"
            width: landscapePane.width
            active: root.itemsLoadAllowed && root.large && VStyle.isLargeScreen
            sourceComponent: liveValues
        }
    }

    Component {
        id: liveValues

        ColumnLayout {
            objectName: "liveValues"
            spacing: 8
            width: root.large ? landscapePane.width : portraitFlickable.width

            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Status")
                IconValueRow {
                    objectName: "outputStateRow"
                    description: qsTr("Load output state")
                    source: "qrc:/theme/ic_state.svg"
                    text: root.getStatus()
                }
            }
        }
    }

    VMessageDialog {
        id: switchOffDialog
        objectName: "switchOffDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        text: qsTr("Smart Guldren will be disabled and load will be disconnected.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            var mode = root._items ? root._items.settings.mode : null
            if (mode && mode.valid)
                mode.setValue(4)
        }
    }
}

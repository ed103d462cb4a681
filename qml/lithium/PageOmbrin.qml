import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the portable power packs: the pack's mode as a picture
// with a selector to change it over the battery and output values; in a
// wide window the values stand in a side pane of 360. Hibernating switches
// the pack off until its button is held, so it is confirmed first. The pack
// has no settings page.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.settings !== undefined && items.settings.loadOperationMode !== undefined
                                  ? items : null
    readonly property var _live: _items ? _items.live_data : null
    readonly property int _modeValue: _items && _items.settings.mode.valid ? Number(_items.settings.mode.value) : 0
    readonly property int _operationValue: _items && _items.settings.loadOperationMode.valid
                                           ? Number(_items.settings.loadOperationMode.value) : 0
    readonly property var _flags: _live && _live.bmsFlags.valid ? _live.bmsFlags.value : undefined
    readonly property var modeValues: [0, 0x03, 0xFC, 0xFD]
    readonly property alias modeCombo: modeSelector
    readonly property alias hibernateWarning: hibernateDialog

    function getMode() {
        if (!_items)
            return 0
        if (_operationValue === 4)
            return 0
        var index = [0x03, 0xFC, 0xFD].indexOf(_modeValue)
        return index === -1 ? 0 : index + 1
    }

    function setMode(value) {
        if (!_items)
            return
        var s = _items.settings
        if (value === 0) {
            s.loadOperationMode.setValue(4)
        } else if (value === 0xFD) {
            hibernateDialog.open()
        } else {
            s.loadOperationMode.setValue(1)
            s.mode.setValue(value)
        }
    }

    function modePicture() {
        if (!_items || !_items.settings.mode.valid)
            return "qrc:/theme/ic_orn_on.svg"
        switch (_modeValue) {
        case 0xFC:
            return "qrc:/theme/ic_orn_standby.svg"
        case 0xFD:
        case 0x04:
            return "qrc:/theme/ic_orn_hibernate.svg"
        }
        return "qrc:/theme/ic_orn_on.svg"
    }

    function outputText(item) {
        if (!item || !item.valid)
            return "--"
        var v = Number(item.value)
        return v === 0 ? qsTr("Off") : v === 1 ? qsTr("On") : "--"
    }

    itemsComponent: ZUdiItemsOmbrin {
        bindPrefix: root.bindPrefix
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
            id: modeWidget
            objectName: "modeWidget"
            width: parent.width
            z: 1
            icon: "qrc:/theme/ic_mode.svg"
            description: qsTr("Mode")
            minHeight: 56
            maxHeight: root.large ? livePane.height : 250
            isContractable: false
            expandedTopMargin: height * 0.2

            expandedWidget: Column {
                width: parent ? parent.width : 0
                spacing: 16

                Image {
                    objectName: "modePicture"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.large ? 180 : 113
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: width
                    source: root.modePicture()
                }
                ComboBox {
                    id: modeSelector
                    objectName: "modeCombo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    flat: true
                    font.pixelSize: 24
                    // The style's height is for 14-pixel text.
                    implicitHeight: 56
                    Material.foreground: VStyle.titleTextColor
                    background: Item {}
                    model: [qsTr("On"), qsTr("On (30 minutes)"), qsTr("Standby"), qsTr("Hibernate")]
                    implicitContentWidthPolicy: ComboBox.WidestText
                    currentIndex: root.getMode()
                    popup.width: 255
                    popup.x: (width - 255) / 2
                    // Only a pick of another entry changes the pack; closing
                    // the list without one writes nothing.
                    onActivated: index => {
                        var wanted = index
                        currentIndex = Qt.binding(function () { return root.getMode() })
                        if (wanted !== root.getMode())
                            root.setMode(root.modeValues[wanted])
                    }
                }
            }
        }

        FlickableLiveData {
            id: portraitFlickable
            objectName: "portraitFlickable"
            anchors.top: modeWidget.bottom
            visible: !root.large
            contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: portraitFlickable.width
                active: root.itemsLoadAllowed && !root.large
                sourceComponent: liveDataValues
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
            sourceComponent: liveDataValues
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            objectName: "liveDataValues"
            spacing: 16
            width: root.large ? landscapePane.width : portraitFlickable.width

            LiveDataSection {
                Layout.fillWidth: true
                IconValueRow {
                    objectName: "voltageRow"
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    visible: !Utils.hasFlag(root._flags, 10)
                    item: root._live ? root._live.batteryVoltage : null
                    text: Utils.hasFlag(root._flags, 9) ? "--" : (item ? item.text : "")
                }
                IconValueRow {
                    objectName: "chargedRow"
                    description: qsTr("Battery charged")
                    source: "qrc:/theme/ic_battery_soc.svg"
                    visible: Utils.hasFlag(root._flags, 0)
                    text: ""
                }
                IconValueRow {
                    objectName: "temperatureRow"
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_temperature.svg"
                    item: ZUdiItem {
                        bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
                        unitConverter: TemperatureUnitConverter
                        unit: TemperatureUnitConverter.getDisplayUnitString()
                        decimals: 0
                    }
                }
                IconValueRow {
                    objectName: "moverRow"
                    description: qsTr("High current output (mover)")
                    source: "qrc:/theme/ic_mover.svg"
                    text: root.outputText(root._live ? root._live.highCurrentOutputState : null)
                }
                IconValueRow {
                    objectName: "domesticRow"
                    description: qsTr("Domestic output")
                    source: "qrc:/theme/ic_output.svg"
                    visible: root._live !== null && root._live.domesticOutputState.valid
                    text: root.outputText(root._live ? root._live.domesticOutputState : null)
                }
            }
        }
    }

    VMessageDialog {
        id: hibernateDialog
        objectName: "hibernateWarning"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        text: qsTr("Hibernate mode switches off the device, to switch it on press the physical button for five seconds.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            if (!root._items)
                return
            root._items.settings.loadOperationMode.setValue(1)
            root._items.settings.mode.setValue(0xFD)
        }
        onRejected: modeSelector.currentIndex = Qt.binding(function () { return root.getMode() })
    }
}

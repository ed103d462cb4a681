import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the DC distribution and switching box: the module's
// supply voltage and fan speed, one tile per controllable output and one row
// per input, in sections by the user's group names. On a large screen the
// inputs stand in a side pane of 360.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    property var mqttController: MqttController

    itemsComponent: ZUdiItemsLestrane {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: PageSettingsLestrane {
        bindPrefix: root.bindPrefix
        items: root.items
    }

    // A gateway publishes the box's values again for a page that opens late;
    // a directly reached box ignores the request.
    Component.onCompleted: {
        if (mqttController)
            mqttController.fullPublishRequest(bindPrefix)
    }

    Pane {
        objectName: "mainPane"
        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        padding: 0
        Material.background: VStyle.devicePaneColor

        Flickable {
            id: mainFlickable
            anchors.fill: parent
            contentWidth: width
            contentHeight: mainLoader.height + 30
            flickableDirection: Flickable.VerticalFlick
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: VStyle.isDesktop && mainFlickable.contentHeight > mainFlickable.height ? ScrollBar.AlwaysOn
                                                                                                : ScrollBar.AsNeeded
            }

            Loader {
                id: mainLoader
                objectName: "mainLoader"
                width: mainFlickable.width
                active: root.itemsLoadAllowed && root.items !== null
                sourceComponent: mainContent
            }
        }
    }

    Pane {
        id: sidePane
        objectName: "sidePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }

        Flickable {
            id: sideFlickable
            anchors.fill: parent
            contentWidth: width
            contentHeight: sideLoader.height
            flickableDirection: Flickable.VerticalFlick
            clip: true

            Loader {
                id: sideLoader
                objectName: "sideLoader"
                width: sideFlickable.width
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root.items !== null
                sourceComponent: inputSections
            }
        }
    }

    Component {
        id: mainContent

        ColumnLayout {
            objectName: "mainContent"
            spacing: 32

            readonly property var device: root.items.device

            LiveDataSection {
                objectName: "deviceSection"
                Layout.fillWidth: true
                description: qsTr("Device")
                visible: device.moduleVoltage.valid || device.moduleFanSpeed.valid

                IconValueRow {
                    objectName: "moduleVoltageRow"
                    Layout.fillWidth: true
                    description: qsTr("Module voltage")
                    source: "qrc:/theme/ic_dc_power_meter.svg"
                    item: device.moduleVoltage
                    visible: item.valid
                }
                IconValueRow {
                    objectName: "fanSpeedRow"
                    Layout.fillWidth: true
                    description: qsTr("Fan speed")
                    source: "qrc:/theme/ic_dc_power_meter.svg"
                    item: device.moduleFanSpeed
                    visible: item.valid
                }
            }

            Repeater {
                model: root.items.groups
                LiveDataSection {
                    id: outputSection
                    objectName: "outputSection"
                    required property var modelData
                    Layout.fillWidth: true
                    description: modelData.title !== "" ? modelData.title : qsTr("Outputs")
                    visible: modelData.outputs.some(function (o) {
                        return o.controllable
                    })

                    Repeater {
                        model: modelData.outputs
                        LestraneOutputTile {
                            required property int index
                            modelData: outputSection.modelData.outputs[index]
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: !root.large
                visible: active
                sourceComponent: inputSections
            }
        }
    }

    Component {
        id: inputSections

        ColumnLayout {
            objectName: "inputSections"
            spacing: 16

            Repeater {
                model: root.items.groups
                LiveDataSection {
                    id: inputSection
                    objectName: "inputSection"
                    required property var modelData
                    Layout.fillWidth: true
                    description: modelData.title !== "" ? modelData.title : qsTr("Inputs")
                    visible: modelData.inputs.length > 0

                    Repeater {
                        model: modelData.inputs
                        LestraneInputRow {
                            required property int index
                            modelData: inputSection.modelData.inputs[index]
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A bus system that is not recognised: the number of units found does not
// match the configuration. A checklist of the causes, and the way out by the
// system's size: the configuration wizard for up to three units, a forced
// detection and a firmware update for more; both while the count is unknown.
// The device list scans again when it next shows, and the bus device is
// disconnected when the page goes.
PageKxbusTroubleshootingBase {
    id: root

    readonly property bool unitCountValid: numOfDorvas.valid && numOfDorvas.value !== undefined
                                           && numOfDorvas.value !== null && !isNaN(Number(numOfDorvas.value))
    readonly property int unitCount: unitCountValid ? Number(numOfDorvas.value) : 0
    readonly property bool updateSlotShown: !unitCountValid || unitCount > 3
    readonly property bool configurationSlotShown: !unitCountValid || unitCount <= 3
    readonly property alias forceDetectionTimer: forceDetectionTimer
    readonly property alias kxbusSystemWizardComponent: wizardComponent

    readonly property ZUdiItem connect: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Connect") }
    readonly property ZUdiItem numOfDorvas: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Devices/NumberOfDorvas") }

    function updateFirmwarePressed() {
        forceDetection.setValue(1)
        forceDetectionTimer.start()
    }

    function updatePressed() {
        if (updateUnlocked)
            openFirmwareFileList()
        else
            passwordCheckDialog.open()
    }

    // Every press makes a wizard of its own; all go with the page.
    function systemConfigurationPressed() {
        var wizard = wizardComponent.createObject(root, { bindPrefix: root.bindPrefix })
        if (wizard)
            wizard.open()
        return wizard
    }

    Component.onCompleted: {
        if (_appWindow && _appWindow.settings) {
            _appWindow.settings.setValue("pendingScan", true)
            if (typeof _appWindow.settings.sync === "function")
                _appWindow.settings.sync()
        }
    }
    Component.onDestruction: connect.setValue(0)

    Connections {
        target: root.passwordCheckDialog
        function onPasswordAccepted() {
            root.openFirmwareFileList()
        }
    }

    Timer {
        id: forceDetectionTimer
        interval: 20000
    }

    Component {
        id: wizardComponent
        WizardKxbusSystemConfig {
            id: wizard
            onClosed: {
                if (wizard.backToDeviceList) {
                    root.backToDeviceList = true
                    if (root._appWindow)
                        root._appWindow.back()
                }
            }
        }
    }

    Column {
        id: header
        y: 16
        width: root.width * 0.9
        anchors.horizontalCenter: parent.horizontalCenter
        VLabel {
            objectName: "headerTitle"
            width: parent.width
            font.pixelSize: 20
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            text: qsTr("System not recognised")
        }
        VLabel {
            width: parent.width
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            text: qsTr("The number of detected units doesn't match the configuration.")
        }
    }

    Column {
        id: reasons
        objectName: "reasonsColumn"
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width * 0.9
        spacing: 24

        KxbusTroubleshootingReason {
            objectName: "replacedUnitReason"
            visible: root.unitCountValid && root.unitCount <= 3
            iconSource: "qrc:/theme/ic_dorva_simplified.svg"
            iconWidth: 60
            frameMargin: 2
            title: qsTr("Replaced unit")
            body: qsTr("If one of the units has been replaced, run the ZI.Var system configurator to set it up.")
        }
        KxbusTroubleshootingReason {
            objectName: "largerSystemReason"
            visible: root.unitCountValid && root.unitCount > 3
            iconSource: "qrc:/theme/ic_dorva_system.svg"
            iconWidth: 60
            frameMargin: 2
            title: qsTr("Up to three units")
            body: qsTr("System setup is limited to a maximum of three units. Use ZI.Var System Configurator application for larger systems.")
        }
        KxbusTroubleshootingReason {
            iconSource: "qrc:/theme/ic_dorvaplus_switch.svg"
            frameColor: "#4780bb"
            title: qsTr("Front rocker switch")
            body: qsTr("Make sure that all the units front rocker switch is in \"On\" or \"Charger only\" position.")
        }
        KxbusTroubleshootingReason {
            iconSource: "qrc:/theme/ic_rj45_cap.svg"
            title: qsTr("Communication cables")
            body: qsTr("Check that the cables interconnecting the units are in good state and properly connected.")
        }
        KxbusTroubleshootingReason {
            iconSource: "qrc:/theme/ic_dorva_system.svg"
            title: qsTr("Restart the system")
            body: qsTr("Once all the above points have been checked. Switch off all the units, wait ten seconds, switch them back on and go back to the product list page.")
        }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: root.width

        Item {
            id: updateSlot
            objectName: "updateSlot"
            width: parent.width
            height: 45
            visible: root.updateSlotShown

            VButton {
                objectName: "updateFirmwareButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !updateButton.visible && !forceDetectionTimer.running
                text: qsTr("Update firmware")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: root.updateFirmwarePressed()
            }
            VButton {
                id: updateButton
                objectName: "updateButton"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: root.detectedPid > 0
                visible: enabled
                text: root.product ? qsTr("%1 found, press to update").arg(root.product.family) : ""
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: root.updatePressed()
            }
            Column {
                objectName: "detectionProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: root.width * 0.8
                visible: !updateButton.visible && forceDetectionTimer.running
                spacing: 8
                VLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    text: qsTr("Detection in progress")
                }
                SweepingProgressBar {
                    width: parent.width
                }
            }
        }
        Item {
            objectName: "configurationSlot"
            width: parent.width
            height: 45
            visible: root.configurationSlotShown

            VButton {
                objectName: "systemConfigurationButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("System configuration")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: root.systemConfigurationPressed()
            }
        }
    }
}

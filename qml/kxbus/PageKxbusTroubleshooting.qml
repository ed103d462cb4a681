import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml
import "../devicelist/DevicePages.js" as DevicePages
import "../devicelist/SerialPortProblems.js" as SerialPortProblems

// A bus device that cannot be used: not detected, or firmware too old. It
// lists the likely reasons and runs a forced detection, which also finds
// units whose update was interrupted; a unit or bus BMS found can then be
// updated from a chosen file. Units that are switched off make the detection
// hold a host break: the first unit switched on is noticed in update mode,
// so the user switches on all of them and confirms.
PageKxbusTroubleshootingBase {
    id: root

    property bool openFirmwareListWhenFound: false
    readonly property bool detecting: forceDetectionTimer.running
                                      || (forceDetection.valid && Number(forceDetection.value) === 1)
    readonly property int detectedBmsPid: _number(detectedBmsProductId)
    readonly property bool askToContinue: hostBreak === 2 && !continueDelayTimer.running
    property var bmsProduct: DevicePages.details(detectedBmsPid)
    readonly property alias forceDetectionTimer: forceDetectionTimer
    // Why the program cannot open the interface's port, as the device
    // list's troubleshooting page says it: nothing on the bus can be
    // reached, and a detection is refused, until it is mended.
    readonly property var portProblem: {
        var problems = typeof DeviceDiscovery !== "undefined" && DeviceDiscovery
                ? DeviceDiscovery.serialPortProblems : []
        for (var i = 0; i < problems.length; ++i) {
            if (problems[i].bus)
                return problems[i]
        }
        return null
    }
    readonly property alias continueDelayTimer: continueDelayTimer
    readonly property alias bmsUpdatePasswordCheckDialog: bmsUpdatePasswordCheckDialog
    readonly property alias bmsFirmwareFileList: bmsFirmwareFileListComponent

    readonly property ZUdiItem hostBreakContinue: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Update/HostBreakContinue") }
    readonly property ZUdiItem detectedBmsProductId: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Update/DetectedBmsProductId")
        onValueChanged: root._takeBmsProduct()
        onValidChanged: root._takeBmsProduct()
    }

    // Until a unit is found the details follow the item, 0 included.
    product: DevicePages.details(detectedPid)
    keepActive: detecting && hostBreak === 0 && detectedPid <= 0
                ? qsTr("Device detection in progress, please wait.") : ""
    warnBeforePop: detecting && hostBreak !== 0 ? qsTr("Stop the detection?") : ""

    function _takeBmsProduct() {
        var pid = _number(detectedBmsProductId)
        if (pid > 0)
            bmsProduct = DevicePages.details(pid)
    }

    function forceDetectionPressed() {
        openFirmwareListWhenFound = false
        forceDetection.setValue(1)
        forceDetectionTimer.start()
    }

    function updatePressed() {
        if (updateUnlocked)
            openFirmwareFileList()
        else
            passwordCheckDialog.open()
    }

    function bmsUpdatePressed() {
        if (updateUnlocked)
            _appWindow.stackView.safePush(bmsFirmwareFileListComponent)
        else
            bmsUpdatePasswordCheckDialog.open()
    }

    // The password is asked while the units are being detected.
    function allUnitsOnPressed() {
        openFirmwareListWhenFound = true
        hostBreakContinue.setValue(1)
        if (!updateUnlocked)
            passwordCheckDialog.open()
    }

    Connections {
        target: root.hostBreakState
        function onValueChanged() {
            if (root.hostBreak === 2)
                continueDelayTimer.restart()
        }
    }
    Connections {
        target: root.passwordCheckDialog
        function onPasswordAccepted() {
            if (updateButton.enabled || !root.detecting)
                root.openFirmwareFileList()
        }
    }

    Timer {
        id: forceDetectionTimer
        interval: 20000
    }
    Timer {
        id: continueDelayTimer
        interval: 5000
    }

    Flickable {
        id: flickable
        objectName: "troubleshootingFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: actionBlock.y + actionBlock.height + 16
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: VStyle.isDesktop && flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn
                                                                                   : ScrollBar.AsNeeded
            interactive: hovered || pressed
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
                text: qsTr("Unable to connect")
            }
            VLabel {
                width: parent.width
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                text: qsTr("List of possible reasons")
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
                objectName: "portProblemReason"
                visible: root.portProblem !== null
                iconSource: root.portProblem && root.portProblem.reason === "noAccess"
                            ? "qrc:/theme/ic_lock.svg" : "qrc:/theme/ic_usb.svg"
                title: root.portProblem ? SerialPortProblems.title(root.portProblem) : ""
                body: root.portProblem ? SerialPortProblems.details(root.portProblem) : ""
                command: root.portProblem ? SerialPortProblems.command(root.portProblem) : ""
            }
            KxbusTroubleshootingReason {
                iconSource: "qrc:/theme/ic_dorvaplus_switch.svg"
                frameColor: "#4780bb"
                title: qsTr("Front rocker switch")
                body: qsTr("Make sure that the front rocker switch is in \"On\" or \"Charger only\" position.")
            }
            KxbusTroubleshootingReason {
                iconSource: "qrc:/theme/ic_rj45_cap.svg"
                title: qsTr("Communication cables")
                body: qsTr("Check that all the cables are properly connected, especially the one between the Inverter/Charger and the JD3.")
            }
            KxbusTroubleshootingReason {
                iconSource: "qrc:/theme/ic_inverter_3K_kxbus.svg"
                squareFrame: true
                title: qsTr("Old microprocessor unit")
                body: qsTr("These units can be identified by looking at the 7 digit firmware number. The first two digits will be 19 or 20 for old micros.<br> Use ZIDorer to update to firmware version 200 or higher.")
            }
            KxbusTroubleshootingReason {
                iconSource: "qrc:/theme/ic_firmware_update.svg"
                title: qsTr("Failed firmware update")
                body: qsTr("If a previous firmware update attempt was interrupted due to an error, press the \"Force detection\" button and retry to update.")
            }
        }

        // One of its elements at a time.
        Item {
            id: actionBlock
            anchors.top: reasons.bottom
            anchors.topMargin: 16
            width: root.width
            height: Math.max(forceButton.visible ? forceButton.height : 0,
                             updateButton.visible ? updateButton.height : 0,
                             bmsUpdateButton.visible ? bmsUpdateButton.height : 0,
                             progress.visible ? progress.height : 0,
                             hostBreakPanel.visible ? hostBreakPanel.height : 0)

            VButton {
                id: forceButton
                objectName: "forceDetectionButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !updateButton.visible && !bmsUpdateButton.visible && !root.detecting
                enabled: root.portProblem === null
                text: qsTr("Force detection")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: root.forceDetectionPressed()
            }
            VButton {
                id: updateButton
                objectName: "updateButton"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: !root.detecting && root.detectedPid > 0 && root.detectedBmsPid <= 0
                visible: enabled
                text: qsTr("%1 found, press to update").arg(root.product ? root.product.family : "")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: root.updatePressed()
                // The list is pushed once the page may be left for it.
                onEnabledChanged: {
                    if (enabled && root.openFirmwareListWhenFound && root.updateUnlocked) {
                        root.openFirmwareListWhenFound = false
                        Qt.callLater(root.openFirmwareFileList)
                    }
                }
            }
            VButton {
                id: bmsUpdateButton
                objectName: "bmsUpdateButton"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: !root.detecting && root.detectedBmsPid > 0
                visible: enabled
                text: qsTr("%1 found, press to update").arg(root.bmsProduct ? root.bmsProduct.family : "")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: root.bmsUpdatePressed()
            }
            Column {
                id: progress
                objectName: "detectionProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.width * 0.8
                visible: !updateButton.visible && root.detecting && root.hostBreak === 0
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
            Column {
                id: hostBreakPanel
                objectName: "hostBreakPanel"
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.width * 0.8
                visible: root.detecting && root.hostBreak !== 0
                spacing: 8
                VLabel {
                    objectName: "hostBreakTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    font.styleName: "Medium"
                    text: root.askToContinue ? qsTr("Are all units switched on?") : qsTr("Switch on all units now")
                }
                VLabel {
                    objectName: "hostBreakBody"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    font.pixelSize: 14
                    text: root.askToContinue
                          ? qsTr("In a parallel or three phase system, make sure every unit is switched on before you continue. Units switched on later are not updated.")
                          : qsTr("The unit is switched off. Switch it on now, or all units in a parallel or three phase system.")
                }
                VButton {
                    objectName: "allUnitsOnButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.askToContinue
                    text: qsTr("I switched on all units")
                    Material.background: VStyle.buttonBackgroundColor
                    Material.foreground: VStyle.titleTextColor
                    onClicked: root.allUnitsOnPressed()
                }
            }
        }
    }

    Component {
        id: bmsFirmwareFileListComponent
        PageListFirmwareFiles {
            product: root.bmsProduct
            productIdFilter: root.detectedBmsPid
            showBuiltInAndUserFirmware: true
            onFileSelected: (file, pid) => root.pushUpdatePage(root.bmsProduct, {
                                                               bindPrefix: root.bindPrefix + "/Devices/Bms",
                                                               product: root.bmsProduct,
                                                               manualFirmwareFile: file
                                                           })
        }
    }

    DialogKxbusInstallerPassword {
        id: bmsUpdatePasswordCheckDialog
        objectName: "bmsUpdatePasswordCheckDialog"
        onPasswordAccepted: root._appWindow.stackView.safePush(bmsFirmwareFileListComponent)
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The energy counters of a meter, in total and per shown phase, and the
// counter reset behind a dialog that offers "RESET" only once the user has
// ticked that past readings will be lost. Each view has its own dialog; the
// page does the write on resetAccepted.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property string forwardEnergyName: ""
    property string reverseEnergyName: ""
    property bool showL1Data: true
    property bool showL2Data: true
    property bool showL3Data: true
    // The smart-meter reader keeps only the totals and cannot reset them.
    property bool offersReset: true
    // Shows each cell as its item's own text (the reader's whole kWh).
    property bool wholeKwh: false
    readonly property alias resetDialog: energyCountersResetDialog

    signal resetAccepted

    // kWh as Wh, scaled: 3.59 kWh reads 3590Wh, 90389.98 kWh 90.4MWh.
    function energyText(item) {
        if (wholeKwh)
            return item ? item.text : "--"
        if (!item || item.value === undefined || item.value === null)
            return "--"
        return Utils.scaleValueToText(Number(item.value) * 1000, "Wh", 1)
    }

    padding: 16
    Material.background: VStyle.devicePaneColor

    ColumnLayout {
        width: parent.width
        spacing: 16

        Repeater {
            model: [
                { "title": qsTr("Total Energy"), "prefix": "acTot", "phase": 0 },
                { "title": qsTr("L1 Energy"), "prefix": "acL1", "phase": 1 },
                { "title": qsTr("L2 Energy"), "prefix": "acL2", "phase": 2 },
                { "title": qsTr("L3 Energy"), "prefix": "acL3", "phase": 3 }
            ]

            delegate: LiveDataSectionGrid {
                objectName: "energySection" + modelData.phase
                readonly property var forward: root.items ? root.items.live_data[modelData.prefix + "ForwardEnergy"] : null
                readonly property var reverse: root.items ? root.items.live_data[modelData.prefix + "ReverseEnergy"] : null

                Layout.fillWidth: true
                description: modelData.title
                columns: 2
                visible: [true, root.showL1Data, root.showL2Data, root.showL3Data][modelData.phase]

                IconValueGridItem {
                    objectName: "forward"
                    description: root.forwardEnergyName
                    text: root.energyText(forward)
                }
                IconValueGridItem {
                    objectName: "reverse"
                    description: root.reverseEnergyName
                    text: root.energyText(reverse)
                }
            }
        }

        IconButtonRow {
            objectName: "resetButton"
            visible: root.offersReset
            Layout.fillWidth: true
            text: qsTr("Reset energy counters")
            iconName: "restore"
            iconColor: "white"
            onClicked: energyCountersResetDialog.open()
        }
    }

    VMessageDialog {
        id: energyCountersResetDialog
        objectName: "energyCountersResetDialog"
        destructive: true

        readonly property string preText: qsTr("Reset the energy meters means that all energy counters will reset to zero and past data will be lost.")
        readonly property string warnText: qsTr("<b>WARNING: This action will cause previous readings to be lost.</b>")
        property bool adviseIsAccepted: false

        function checkOkEnabledState() {
            adviseIsAccepted = energyCountersResetCheckBox.checked
            var ok = resetButtons.standardButton(Dialog.Ok)
            if (ok)
                ok.enabled = energyCountersResetCheckBox.checked
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Reset energy counters")
        textFormat: Text.RichText
        text: preText + "<br><br>" + warnText
        standardButtons: adviseIsAccepted ? Dialog.Ok | Dialog.Cancel : Dialog.Cancel

        footer: ColumnLayout {
            spacing: 0

            CheckBox {
                id: energyCountersResetCheckBox
                objectName: "energyCountersResetCheckBox"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: qsTr("I understand that previous readings will be lost")
                contentItem: VLabel {
                    leftPadding: energyCountersResetCheckBox.indicator.width + energyCountersResetCheckBox.spacing
                    text: energyCountersResetCheckBox.text
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignVCenter
                }
                onCheckedChanged: energyCountersResetDialog.checkOkEnabledState()
                onVisibleChanged: energyCountersResetDialog.checkOkEnabledState()
            }
            DialogButtonBox {
                id: resetButtons
                objectName: "resetButtons"
                Layout.fillWidth: true
                standardButtons: energyCountersResetDialog.standardButtons

                function labelOk() {
                    var ok = standardButton(Dialog.Ok)
                    if (ok)
                        ok.text = "RESET"
                    return ok
                }

                Component.onCompleted: {
                    var ok = labelOk()
                    if (ok)
                        ok.enabled = false
                }
                onStandardButtonsChanged: {
                    labelOk()
                    energyCountersResetDialog.checkOkEnabledState()
                }
                onAccepted: {
                    if (energyCountersResetCheckBox.checked)
                        energyCountersResetDialog.accept()
                    else
                        energyCountersResetDialog.reject()
                }
                onRejected: energyCountersResetDialog.reject()
            }
        }

        onAccepted: root.resetAccepted()
        onClosed: energyCountersResetCheckBox.checked = false
    }
}

import QtQuick
import QtQuick.Controls
import qml

// The dialogs of the BMS Remote sections of a compact BMS page, made once
// for the page however many status columns it shows: the power-on and
// power-off confirmations and the two mode choices. A write is only made
// with the device connected: one made while the link is down would reach
// the device long after the choice.
Item {
    id: root

    width: 0
    height: 0

    property var page: null

    readonly property var _items: page ? page._items : null
    readonly property var _mode: _items ? _items.settings.mode : null

    readonly property alias powerOnDialog: powerOnDialog
    readonly property alias powerOffDialog: powerOffDialog
    readonly property alias standbyDialog: standbyDialog
    readonly property alias developmentDialog: developmentDialog

    // A choice dialog's row whose value equals `value`; -1 for none.
    function _indexIn(model, valid, value) {
        if (!valid)
            return -1
        for (var i = 0; i < model.count; ++i) {
            if (model.get(i).value === Number(value))
                return i
        }
        return -1
    }
    function getIndex(valid, value) {
        return _indexIn(standbyModel, valid, value)
    }
    function getIndexDevelopment(valid, value) {
        return _indexIn(developmentModel, valid, value)
    }
    // The remote on/off function of a BMS settings word: 2 switches
    // everything off, 0 the alternator and Ziviru+, 1 the alternator only;
    // -1 for a word that sets only one of bits 5 and 6.
    function getMode(val) {
        var w = Number(val)
        if (w & 0x04)
            return 2
        if ((w & 0x60) === 0)
            return 0
        return (w & 0x60) === 0x60 ? 1 : -1
    }
    function powerOffExtraText() {
        if (!_items)
            return ""
        if (!_items.isRezurOva)
            return qsTr("<br>Charger and Load will be disabled.")
        var word = _items.settings.bmsSettings
        if (!word.valid || word.value === undefined || word.value === null)
            return ""
        switch (getMode(word.value)) {
        case 2: return qsTr("<br>Alternator, Ziviru+, Charger and Load will be disabled.")
        case 0: return qsTr("<br>Alternator and Ziviru+ will be disabled.")
        case 1: return qsTr("<br>Alternator will be disabled.")
        }
        return ""
    }
    function writeMode(value) {
        if (_mode && page && page.connected)
            _mode.setValue(value)
    }
    function openTurnOff() {
        if (_items && _items.isStandbySupported)
            standbyDialog.open()
        else
            powerOffDialog.open()
    }

    VMessageDialog {
        id: powerOnDialog
        objectName: "powerOnDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        text: root._items ? qsTr("%1 will power up.").arg(root._items.productName) : ""
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.writeMode(3)
    }

    VMessageDialog {
        id: powerOffDialog
        objectName: "powerOffDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        textFormat: Text.RichText
        text: root._items ? qsTr("%1 will power off.").arg(root._items.productName) + root.powerOffExtraText() : ""
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.writeMode(4)
    }

    ListModel {
        id: standbyModel
        ListElement { text: QT_TR_NOOP("Off"); value: 0x04; description: QT_TR_NOOP("Choose off if you want to shut down the system.") }
        ListElement { text: QT_TR_NOOP("Standby"); value: 0xFC; description: QT_TR_NOOP("Choose standby if you want to keep the CAN interface active. (Higher power consumption)") }
        ListElement { text: QT_TR_NOOP("Keep On"); value: 0x03; description: QT_TR_NOOP("Select this option or press cancel to stay On") }
    }

    ListModel {
        id: developmentModel
        ListElement { text: QT_TR_NOOP("Off"); value: 0x04; description: QT_TR_NOOP("Shut down the system") }
        ListElement { text: QT_TR_NOOP("Standby"); value: 0xFC; description: QT_TR_NOOP("Keep the CAN interface active") }
        ListElement { text: QT_TR_NOOP("Charge On"); value: 0x01; description: QT_TR_NOOP("Stay on with Charge enabled only") }
        ListElement { text: QT_TR_NOOP("Discharge On"); value: 0x02; description: QT_TR_NOOP("Stay on with Discharge enabled only") }
    }

    component ModeDialog: DialogRadioButtons {
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Mode")
        width: Math.min(350, 0.9 * (root.page ? root.page.width : 0))
        height: Math.min(400, 0.9 * (root.page ? root.page.height : 0))
        font.pixelSize: 14
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            if (currentIndex >= 0)
                root.writeMode(model.get(currentIndex).value)
        }
    }

    ModeDialog {
        id: standbyDialog
        objectName: "standbyDialog"
        model: standbyModel
        onAboutToShow: currentIndex = root.getIndex(root._mode !== null && root._mode.valid,
                                                    root._mode ? root._mode.value : undefined)
    }

    // Cancel leaves the mode as it is: the switch that opened the choice
    // goes back to the mode the device reports.
    ModeDialog {
        id: developmentDialog
        objectName: "developmentDialog"
        model: developmentModel
        onAboutToShow: currentIndex = root.getIndexDevelopment(root._mode !== null && root._mode.valid,
                                                               root._mode ? root._mode.value : undefined)
    }
}

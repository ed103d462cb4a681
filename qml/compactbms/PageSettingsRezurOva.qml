import QtQuick
import QtQuick.Layouts
import qml

// The settings of the rezur OVA: fuse type, the battery's pre-alarm signal,
// the charge limit and what the remote on/off terminals switch off. Three
// rows share the BMS settings word, each changing only its own bits. The
// current-limiter variant has no Ziviru+ output, so its remote terminals
// choose only between the alternator and everything.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""
    property bool isCurrentLimiter: false

    readonly property var _s: items ? items.settings : null

    readonly property BmsSettingsWord _word: BmsSettingsWord {
        item: root._s ? root._s.bmsSettings : null
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
    }

    ItemsGroup {
        objectName: "settingsGroup"

        SettingItemRadioButtonDialog {
            id: fuseRow
            objectName: "fuseTypeRow"
            name: qsTr("Fuse type")
            item: root._s ? root._s.fuseType : null
            checkValidValue: false
            values: ListModel {
                id: fuseModel
                ListElement { text: "2x 7.5A"; value: 0 }
                ListElement { text: "2x 10A"; value: 1 }
                ListElement { text: "2x 15A"; value: 2 }
                ListElement { text: "2x 20A"; value: 3 }
                ListElement { text: "2x 30A"; value: 4 }
                ListElement { text: "1x 60A"; value: 5 }
                ListElement { text: "1x 80A"; value: 6 }
                ListElement { text: "1x 100A"; value: 7 }
                ListElement { text: "1x 125A"; value: 8 }
                ListElement { text: "Not set"; value: 0xFF }
            }
            // "Not set" is only for a device that has not told its fuse yet;
            // once it has, the choice can no longer be offered.
            function getValueConversion(val) {
                if (val === undefined || val === null)
                    return 0xFF
                if (fuseModel.count === 10)
                    Qt.callLater(fuseRow._dropNotSet)
                return Number(val)
            }
            function _dropNotSet() {
                if (fuseModel.count === 10)
                    fuseModel.remove(9)
            }
        }

        BmsWordRow {
            objectName: "preAlarmUsageRow"
            name: qsTr("Battery Pre-alarm usage")
            buttonMinWidth: root.isCurrentLimiter ? 0 : 140
            word: root._word
            dialogDescription: qsTr("Please be careful selecting the") + " \"" + qsTr("Use pre-alarm") + "\" "
                               + qsTr("option.") + " "
                               + qsTr("Select only if you are using this product in combination with a battery that supports the pre-alarm feature.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Pre-alarm not available"); value: 0 }
                ListElement { text: QT_TR_NOOP("Use pre-alarm"); value: 1 }
            }
            read: function (w) {
                return (w & 0x01) ? 1 : 0
            }
            bits: ({ "0": [0, 0x01], "1": [0x01, 0] })
        }

        BmsWordRow {
            objectName: "preAlarmRow"
            name: qsTr("Pre-Alarm")
            buttonMinWidth: root.isCurrentLimiter ? 210 : 140
            word: root._word
            enabled: root._word.ready && root._word.bits(0x01) === true
            visible: enabled
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Continuous"); value: 1 }
                ListElement { text: QT_TR_NOOP("Intermitent"); value: 0 }
            }
            read: function (w) {
                return (w & 0x02) ? 1 : 0
            }
            bits: ({ "0": [0, 0x02], "1": [0x02, 0] })
        }

        SettingItemSpinBox {
            objectName: "chargeLimitRow"
            name: qsTr("Battery charge limit")
            item: root._s ? root._s.battteryAbsorptionVoltage : null
            from: 0
            to: 100
            realStepSize: 0.1
            decimals: 1
            unit: "V"
            dialogDescription: qsTr("Charging will be disabled when battery voltage hits this level, since LiFePO4 batteries don't need to be fully charged in order to prevent permanent failure.")
        }

        BmsWordRow {
            objectName: "remoteRow"
            visible: !root.isCurrentLimiter
            name: qsTr("Remote on/off function")
            word: root._word
            dialog.height: 412
            dialogDescription: qsTr("This setting defines what is controlled by the Remote on/off terminals. The default is that it only disables Alternator  and Ziviru+.")
                               + " "
                               + qsTr("Use the other options to disable Alternator only or to make it a complete system on/off switch:  Disable Alternator & Ziviru+ together with Charger and Load.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disable alternator & ziviru+"); value: 0 }
                ListElement { text: QT_TR_NOOP("Disable alternator only"); value: 1 }
                ListElement { text: QT_TR_NOOP("Switch everything off"); value: 2 }
            }
            // Bit 2 wins; bits 5 and 6 count only together.
            read: function (w) {
                if (w & 0x04)
                    return 2
                if ((w & 0x60) === 0)
                    return 0
                return (w & 0x60) === 0x60 ? 1 : undefined
            }
            bits: ({ "0": [0, 0x64], "1": [0x60, 0x04], "2": [0x04, 0x60] })
        }

        BmsWordRow {
            objectName: "remoteLimiterRow"
            visible: root.isCurrentLimiter
            name: qsTr("Remote on/off function")
            word: root._word
            dialogDescription: qsTr("This setting defines what is controlled by the Remote on/off terminals. The default is that it only disables the Alternator.")
                               + " "
                               + qsTr("Use the other option to make it a complete system on/off switch: Charger and Load will also be disabled.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disable alternator only"); value: 0 }
                ListElement { text: QT_TR_NOOP("Switch everything off"); value: 1 }
            }
            read: function (w) {
                return (w & 0x04) ? 1 : 0
            }
            bits: ({ "0": [0, 0x04], "1": [0x04, 0] })
        }
    }
}

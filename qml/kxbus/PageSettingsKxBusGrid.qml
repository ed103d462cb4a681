import QtQuick
import qml
import "KxbusSettings.js" as KxbusSettings

// A bus unit's grid settings: accepted frequencies, the UPS function, the AC
// input's voltage windows and the grid code, which this program only shows.
SettingsPageKxBusUnit {
    id: root

    title: qsTr("Grid")

    ZUdiItem { id: waveCheckItem; bind: root.path("DisableWaveCheck") }
    ZUdiItem { id: backFeedItem; bind: root.path("DisableBackFeedLockOnLargeCurents") }
    ZUdiItem {
        id: lowOffItem
        bind: root.path("AcLowSwitchInputOff")
        onValueChanged: root.keepLowConnectAbove()
    }
    ZUdiItem {
        id: lowOnItem
        bind: root.path("AcLowSwitchInputOn")
        onValueChanged: root.keepLowConnectAbove()
    }
    ZUdiItem { id: highOnItem; bind: root.path("AcHighSwitchInputOn") }
    ZUdiItem { id: highOffItem; bind: root.path("AcHighSwitchInputOff") }
    ZUdiItem { id: gridCodeItem; bind: root.path("GridCode") }

    // A real unit keeps its own limits; a demo has only this program.
    function keepLowConnectAbove() {
        if (!demo || !lowOffItem.valid || !lowOnItem.valid)
            return
        var least = Number(lowOffItem.value) + (lowOnItem.min - lowOffItem.min)
        // At the least level already: writing it again would change nothing
        // and come back as one more change of the connect level.
        if (Number(lowOnItem.value) < least)
            lowOnItem.setValue(least)
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "wideFrequencyRow"
            name: qsTr("Accept wide input frequency range (45-65Hz)")
            description: qsTr("When enabled all AC input frequency between 45-65 Hz is accepted as valid")
            item: ZUdiItem { bind: root.path("AcceptWideInputFrequency") }
        }
        SettingItemSwitch {
            objectName: "upsRow"
            name: qsTr("UPS function")
            description: qsTr("Fast transfer when the mains/generator stops. <a href='more'>Might need to be disabled with generators.</a>")
            item: waveCheckItem
            checkedValue: 0
            uncheckedValue: 1
            // The back-feed lock always follows the wave check.
            function writeWanted(val) {
                backFeedItem.setValue(val)
                return true
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "upsFunction")
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "lowDisconnectRow"
            name: qsTr("AC low voltage disconnect")
            description: qsTr("AC input will be deactivated when voltage drops below this level")
            item: lowOffItem
            unit: "V"
            decimals: 0
            stepSize: 1
            from: lowOffItem.min
            to: lowOffItem.max
            dialogDescription: KxbusSettings.defaultValueText(lowOffItem, 0, "V")
        }
        SettingItemSpinBox {
            objectName: "lowConnectRow"
            name: qsTr("AC low voltage connect")
            description: qsTr("Voltage at which the AC input will be activated after a disconnection by low AC voltage")
            item: lowOnItem
            unit: "V"
            decimals: 0
            from: lowOnItem.min
            to: lowOnItem.max
            dialogDescription: KxbusSettings.defaultValueText(lowOnItem, 0, "V")
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "highConnectRow"
            name: qsTr("AC high voltage connect")
            description: qsTr("Voltage at which the AC input will be activated after a disconnection by high AC voltage")
            item: highOnItem
            unit: "V"
            decimals: 0
            from: highOnItem.min
            to: highOnItem.max
            dialogDescription: KxbusSettings.defaultValueText(highOnItem, 0, "V")
        }
        SettingItemSpinBox {
            objectName: "highDisconnectRow"
            name: qsTr("AC high voltage disconnect")
            description: qsTr("AC input will be deactivated when voltage rises above this level")
            item: highOffItem
            unit: "V"
            decimals: 0
            from: highOffItem.min
            to: highOffItem.max
            dialogDescription: KxbusSettings.defaultValueText(highOffItem, 0, "V")
        }
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            id: gridCodeRow
            objectName: "gridCodeRow"
            name: qsTr("Country / grid code standard")
            description: root.unitPage && root.unitPage.settingNotSupported ? root.unitPage.settingNotSupported.text : ""
            item: gridCodeItem
            buttonMaxWidth: 120
            values: ListModel {
                ListElement { text: QT_TR_NOOP("None"); value: 0 }
                ListElement { text: QT_TR_NOOP("Other"); value: 1 }
                ListElement { text: QT_TR_NOOP("UK: G38/2 August 2012, G59/3-1 August 2014"); value: 2 }
                ListElement { text: QT_TR_NOOP("Italy: CEI 0-21, 2014-09 and CEI 0-21;V1, 2014-12 "); value: 3 }
                ListElement { text: QT_TR_NOOP("Germany: VDE-AR-N 4105:2011-08, external NS protection"); value: 4 }
                ListElement { text: QT_TR_NOOP("Germany: VDE-AR-N 4105:2011-08, internal NS protection"); value: 5 }
                ListElement { text: QT_TR_NOOP("Australia: AS/NZS 4777.2:2015"); value: 6 }
                ListElement { text: QT_TR_NOOP("New Zealand: AS/NZS 4777.2:2015"); value: 7 }
                ListElement { text: QT_TR_NOOP("South Africa: NRS 097-2-1:2017"); value: 8 }
                ListElement { text: QT_TR_NOOP("France: UTE C15-712-1:2013-07"); value: 9 }
                ListElement { text: QT_TR_NOOP("Spain: RD 1699/2011"); value: 10 }
                ListElement { text: QT_TR_NOOP("Belgium: C10/11"); value: 11 }
                ListElement { text: QT_TR_NOOP("Austria: TOR-D4 V2.3:2016-7"); value: 12 }
            }
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
            // The code is set with the maker's desktop tool; every tap says so.
            function onAcceptedAction() {}

            MouseArea {
                objectName: "gridCodeTap"
                parent: gridCodeRow
                anchors.fill: parent
                z: 10
                onClicked: root.settingNotSupported()
            }
        }
    }
}

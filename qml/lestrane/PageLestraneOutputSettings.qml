import QtQuick
import QtQuick.Controls
import qml
import "Lestrane.js" as Lestrane

// The settings of one output of the switching box. Limits read and written
// as raw numbers (a directly reached box) are shown in percent through the
// output's dim mode.
SettingsPage {
    id: root
    objectName: "pageLestraneOutputSettings"

    property var channel: null
    readonly property bool _ctl: channel !== null && channel.controllable
    readonly property var _dimMode: channel && channel.dimMode.valid ? Number(channel.dimMode.value) : undefined
    readonly property alias dialogs: _dialogs

    title: qsTr("Output")

    LestraneNameDialogs {
        id: _dialogs
        channel: root.channel
    }

    ItemsGroup {
        objectName: "outputGroup"

        SettingItemText {
            objectName: "nameRow"
            name: qsTr("Name")
            show: root.channel !== null && (root.channel.customName.valid || root.channel.name.valid)
            text: root.channel ? root.channel.displayName : ""
            opacity: 0.6
            onClicked: _dialogs.nameDialog.open()
        }
        SettingItemText {
            objectName: "groupRow"
            name: qsTr("Group")
            show: root._ctl && root.channel.group.valid
            text: root.channel ? root.channel.displayGroup : ""
            onClicked: _dialogs.groupDialog.open()
        }
        SettingItemRadioButtonDialog {
            objectName: "typeRow"
            name: qsTr("Type")
            item: root.channel ? root.channel.type : null
            show: root._ctl && item.valid
            enabled: values.count > 1
            values: ListModel {
                id: typeModel
            }
            readonly property int _mask: root.channel ? root.channel.validTypes : 0
            on_MaskChanged: Lestrane.fillOptionsFromMask(typeModel, _mask, Lestrane.OutputType_Max,
                                                         Lestrane.outputTypeText)
            Component.onCompleted: Lestrane.fillOptionsFromMask(typeModel, _mask, Lestrane.OutputType_Max,
                                                                Lestrane.outputTypeText)
        }
        SettingItemRadioButtonDialog {
            objectName: "functionRow"
            name: qsTr("Function")
            item: root.channel ? root.channel.func : null
            show: root._ctl && item.valid && (root.channel.validFunctions | 0) !== 4
            enabled: values.count > 1
            values: ListModel {
                id: functionModel
            }
            readonly property int _mask: root.channel ? root.channel.validFunctions : 0
            on_MaskChanged: Lestrane.fillOptionsFromMask(functionModel, _mask, Lestrane.OutputFunction_Max,
                                                         Lestrane.outputFunctionText)
            Component.onCompleted: Lestrane.fillOptionsFromMask(functionModel, _mask, Lestrane.OutputFunction_Max,
                                                                Lestrane.outputFunctionText)
        }
        SettingItemRadioButtonDialog {
            objectName: "switchModeRow"
            name: qsTr("Switch mode")
            item: root.channel ? root.channel.switchMode : null
            show: root._ctl && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Always on"); value: 1 }
                ListElement { text: QT_TR_NOOP("Switching"); value: 2 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "dimModeRow"
            name: qsTr("Dimming mode")
            item: root.channel ? root.channel.dimMode : null
            show: root._ctl && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Linear"); value: 1 }
                ListElement { text: QT_TR_NOOP("Optical curve"); value: 2 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "fuseDetectionRow"
            name: qsTr("Fuse detection")
            item: root.channel ? root.channel.fuseDetection : null
            show: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Enabled"); value: 1 }
                ListElement { text: QT_TR_NOOP("Only when off"); value: 2 }
            }
        }
        SettingItemSpinBox {
            objectName: "fuseRatingRow"
            name: qsTr("Fuse rating")
            item: root.channel ? root.channel.fuseRating : null
            show: root._ctl && item.valid
            realFrom: 0
            realTo: 1000
            realStepSize: 1
            decimals: 0
            unit: "A"
        }
        SettingItemRadioButtonDialog {
            objectName: "startupStateRow"
            name: qsTr("Start-up state")
            item: root.channel ? root.channel.startupState : null
            show: root._ctl && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Restore from memory"); value: -1 }
                ListElement { text: QT_TR_NOOP("Off"); value: 0 }
                ListElement { text: QT_TR_NOOP("On"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "polarityRow"
            name: qsTr("Polarity")
            item: root.channel ? root.channel.polarity : null
            show: root._ctl && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Normal"); value: 0 }
                ListElement { text: QT_TR_NOOP("Inverted"); value: 1 }
            }
        }
        SettingItemSpinBox {
            objectName: "outputMinimumRow"
            readonly property bool isRaw: root.channel !== null && root.channel.limitMinIsRaw
            name: qsTr("Output minimum")
            item: root.channel ? root.channel.limitMinItem : null
            show: root._ctl && item.valid
            realFrom: 0
            realTo: 100
            realStepSize: 0.1
            decimals: 1
            unit: "%"
            function getValueConversion(val) {
                return isRaw && val !== undefined ? Lestrane.rawToOutputLimit(Number(val), root._dimMode) : val
            }
            function setValueConversion(val) {
                return isRaw ? Lestrane.outputLimitToRaw(Number(val), root._dimMode) : val
            }
        }
        SettingItemSpinBox {
            objectName: "outputMaximumRow"
            readonly property bool isRaw: root.channel !== null && root.channel.limitMaxIsRaw
            name: qsTr("Output maximum")
            item: root.channel ? root.channel.limitMaxItem : null
            show: root._ctl && item.valid
            realFrom: 0
            realTo: 100
            realStepSize: 0.1
            decimals: 1
            unit: "%"
            function getValueConversion(val) {
                return isRaw && val !== undefined ? Lestrane.rawToOutputLimit(Number(val), root._dimMode) : val
            }
            function setValueConversion(val) {
                return isRaw ? Lestrane.outputLimitToRaw(Number(val), root._dimMode) : val
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "showUiRow"
            name: qsTr("Show in overview")
            item: root.channel ? root.channel.showUi : null
            show: root._ctl && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Off"); value: 0 }
                ListElement { text: QT_TR_NOOP("Always"); value: 1 }
                ListElement { text: QT_TR_NOOP("Only local"); value: 2 }
                ListElement { text: QT_TR_NOOP("Only on QPN"); value: 4 }
            }
        }
    }
}

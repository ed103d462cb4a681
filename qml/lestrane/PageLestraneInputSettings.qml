import QtQuick
import QtQuick.Controls
import qml
import "Lestrane.js" as Lestrane

// The settings of one input of the switching box.
SettingsPage {
    id: root
    objectName: "pageLestraneInputSettings"

    property var channel: null
    readonly property alias dialogs: _dialogs

    title: qsTr("Input")

    LestraneNameDialogs {
        id: _dialogs
        channel: root.channel
    }

    ItemsGroup {
        objectName: "inputGroup"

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
            show: root.channel !== null && root.channel.group.valid
            text: root.channel ? root.channel.displayGroup : ""
            onClicked: _dialogs.groupDialog.open()
        }
        SettingItemRadioButtonDialog {
            objectName: "typeRow"
            name: qsTr("Type")
            item: root.channel ? root.channel.type : null
            show: item !== null && item.valid
            enabled: values.count > 1
            values: ListModel {
                id: typeModel
            }
            readonly property int _mask: root.channel ? root.channel.validTypes : 0
            on_MaskChanged: Lestrane.fillOptionsFromMask(typeModel, _mask, Lestrane.InputType_Max,
                                                         Lestrane.inputTypeText)
            Component.onCompleted: Lestrane.fillOptionsFromMask(typeModel, _mask, Lestrane.InputType_Max,
                                                                Lestrane.inputTypeText)
        }
        SettingItemRadioButtonDialog {
            objectName: "modeRow"
            name: qsTr("Mode")
            item: root.channel ? root.channel.mode : null
            show: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Sensor (follow state)"); value: 1 }
                ListElement { text: QT_TR_NOOP("Switch (follow position)"); value: 2 }
                ListElement { text: QT_TR_NOOP("Switch (toggle on change)"); value: 3 }
                ListElement { text: QT_TR_NOOP("Button (toggle on press)"); value: 4 }
                ListElement { text: QT_TR_NOOP("Button (toggle and dim)"); value: 5 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "polarityRow"
            name: qsTr("Polarity")
            item: root.channel ? root.channel.invert : null
            show: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Normal"); value: 0 }
                ListElement { text: QT_TR_NOOP("Inverted"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "showUiRow"
            name: qsTr("Show in overview")
            item: root.channel ? root.channel.showUi : null
            show: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Off"); value: 0 }
                ListElement { text: QT_TR_NOOP("Always"); value: 1 }
                ListElement { text: QT_TR_NOOP("Only local"); value: 2 }
                ListElement { text: QT_TR_NOOP("Only on QPN"); value: 4 }
            }
        }
    }
}

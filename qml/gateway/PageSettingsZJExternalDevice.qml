import QtQuick
import QtQuick.Controls
import qml

// One external device of a gateway: whether the gateway uses it, and the
// name the gateway gives it (at most 80 bytes in UTF-8).
SettingsPage {
    id: root

    property var deviceenabled
    property var devicename
    property var deviceid
    property var deviceflags: 0
    property var devicemac
    property var devicekey
    property var productStore: ProductDB
    readonly property var _stack: stackView

    title: (devicename === undefined || devicename === null ? "" : devicename) + qsTr(" Settings")

    header: VToolBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                name: root._stack && root._stack.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root._stack)
                    root._stack.pop()
            }
        }
    }

    ExternalDeviceActions {
        id: actions
        items: root.items
        store: root.productStore
    }

    ZUdiItem {
        id: enabledHolder
        logSetValueEvent: false
        value: root.deviceenabled === true ? 1 : 0
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "enableRow"
            name: qsTr("Enable Strevin connection")
            item: enabledHolder
            onToggled: actions.setEnabled(root.deviceid, checked, root.deviceflags, root.devicekey,
                                          root.devicemac)
        }
        SettingItemText {
            objectName: "nameRow"
            name: qsTr("Custom name")
            text: root.devicename === undefined || root.devicename === null ? "" : String(root.devicename)
            onClicked: nameDialog.open()
        }
    }

    DialogInputText {
        id: nameDialog

        readonly property bool atLimit: text.length === 80
        readonly property Utf8Fit _fit: Utf8Fit {}

        objectName: "nameDialog"
        width: 250
        title: qsTr("Change name: ")
        placeholderText: qsTr("Enter custom name")
        textItem.inputMethodHints: Qt.ImhSensitiveData
        textItem.maximumLength: 80
        textItem.color: atLimit ? VStyle.errorTextColor : VStyle.normalTextColor
        description: atLimit ? qsTr("Custom names are limited to 80 characters") : ""

        onAboutToShow: text = root.devicename === undefined || root.devicename === null
                              ? "" : String(root.devicename)
        onAccepted: actions.setName(root.deviceid, text)
        // The device keeps 80 bytes of UTF-8: characters of several bytes
        // leave room for fewer of them.
        onTextChanged: {
            const cut = _fit.fit(text, 80)
            if (cut !== text)
                text = cut
        }
    }
}

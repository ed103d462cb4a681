import QtQuick
import QtQuick.Controls
import qml

// The fuses of one distributor: a name per fuse, or none for a fuse not in
// use. The device keeps at most 15 bytes of UTF-8 per name, so the dialog
// counts bytes, not characters, and cuts whole characters from the end.
SettingsPage {
    id: root

    property string bindPrefix: ""
    property string distributor: ""
    // The most the device stores of a fuse name.
    readonly property int maxNameBytes: 15

    readonly property var _group: items ? items.distributor_settings_and_live_data : null
    readonly property bool isConnected: _group !== null && distributor !== ""
                                        && _group["distributor" + distributor + "Status"] !== undefined
                                        && Number(_group["distributor" + distributor + "Status"].value) > 0

    title: qsTr("Distributor %1 fuses").arg(distributor)

    ItemsGroup {
        objectName: "fuseGroup"

        Repeater {
            model: 8
            delegate: SettingItemSwitch {
                id: row
                required property int index
                readonly property int number: index + 1
                readonly property var _status: root._group && root.distributor !== ""
                                               ? root._group["fuseStatus" + root.distributor + number] : null
                objectName: "fuseRow" + number
                item: root._group && root.distributor !== "" ? root._group["fuseName" + root.distributor + number]
                                                              : null
                name: item && item.valid && item.value !== null ? String(item.value) : ""
                description: qsTr("Fuse #%1").arg(number)
                acceptMouseEvents: true
                visible: root.items !== null && root.isConnected && item !== null && item.valid
                         && (number <= 4 || (_status !== null && Number(_status.value) > 0))
                function getValueConversion(val) {
                    return val !== undefined && val !== null && String(val) !== "" ? 1 : 0
                }
                onClicked: nameDialog.openFor(row)
            }
        }
    }

    DialogInputTextSwitch {
        id: nameDialog
        objectName: "fuseNameDialog"

        property var row: null
        readonly property int _bytes: Utils.utf8Length(text)

        // The switch and the field start from the row's state each time.
        function openFor(r) {
            row = r
            isEnabled = r.checked
            text = Utils.truncateUtf8(r.item && r.item.value !== undefined && r.item.value !== null
                                      ? String(r.item.value) : "", root.maxNameBytes)
            open()
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 250
        title: row ? qsTr("Fuse #%1 name").arg(row.number) : ""
        switchText: qsTr("Fuse in use")
        placeholderText: qsTr("Enter fuse name")
        description: text.length === root.maxNameBytes ? qsTr("Fuse names are limited to 15 characters") : ""
        textItem.color: text.length === root.maxNameBytes ? VStyle.errorTextColor : "black"
        textItem.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        // Full means no room for one more byte; never below 0, also for a
        // long name written by another client.
        textItem.maximumLength: Math.max(0, root.maxNameBytes - (_bytes - text.length))
        onTextChanged: {
            if (_bytes > root.maxNameBytes || /[\uD800-\uDBFF]$/.test(text))
                text = Utils.truncateUtf8(text, root.maxNameBytes)
        }
        onAccepted: {
            if (row && row.item)
                row.item.setValue(isEnabled ? text : "")
        }
    }
}

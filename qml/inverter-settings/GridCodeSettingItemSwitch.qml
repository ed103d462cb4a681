import QtQuick
import qml

// An on/off setting of the grid code, shown only when the device's current
// grid code defines it.
SettingItemSwitch {
    id: root

    property bool haveValidData: false
    readonly property bool isValid: item !== null && item.valid && haveValidData
    property string tableDescription: ""
    readonly property GridCodeRowLink link: GridCodeRowLink {
        row: root
        realDefaults: false
    }

    function loadKxRegDataFromJson() {
        tableDescription = link.property("description")
    }

    function extraActionsOnLoadKxRegDataFromJson() {
    }

    name: tableDescription
    show: isValid
    visible: show
    enabled: link.page !== null && link.page.isPasswordSet

    Component.onCompleted: link.reload()
}

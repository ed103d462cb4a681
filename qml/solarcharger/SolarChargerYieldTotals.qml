import QtQuick
import QtQuick.Layouts
import qml

// The lifetime yield and the yield since the user's last reset, side by
// side where half the width gives each 280 pixels, else stacked.
GridLayout {
    id: root

    property string bindPrefix: ""
    readonly property bool sideBySide: width / 2 >= 280

    columns: sideBySide ? 2 : 1
    columnSpacing: 24
    rowSpacing: 0

    IconValueRow {
        objectName: "lifetimeTotal"
        description: qsTr("Lifetime total")
        source: "qrc:/theme/ic_panel_voltage.svg"
        bind: Utils.path(root.bindPrefix, "/Yield/System")
        decimals: 0
        unit: "kWh"
        autoTextResize: false
        height: 35
        Layout.preferredHeight: 35
        Layout.fillWidth: true
    }
    IconValueRow {
        objectName: "sinceResetTotal"
        description: qsTr("Since reset")
        source: "qrc:/theme/ic_panel_current.svg"
        bind: Utils.path(root.bindPrefix, "/Yield/User")
        decimals: 0
        unit: "kWh"
        autoTextResize: false
        height: 35
        Layout.preferredHeight: 35
        Layout.fillWidth: true
    }
}

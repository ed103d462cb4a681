import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The setup step that sets the station's maximum charging current, within
// the limits the station reports.
ItemsGroup {
    id: root
    objectName: "maxCurrentGroup"

    property var general: null
    readonly property var _general: general
    property var maxcurrvalue: _general && _general.maxCurrent.valid ? _general.maxCurrent.value : undefined

    SettingItemSpinBox {
        objectName: "setupMaxCurrentRow"
        name: qsTr("Maximum charging current")
        item: ZUdiItem {
            value: root.maxcurrvalue
        }
        from: root._general && root._general.maxCurrentMinLimit.isSynchronized
              ? Number(root._general.maxCurrentMinLimit.value) : 10
        to: root._general && root._general.maxCurrentMaxLimit.isSynchronized
            ? Number(root._general.maxCurrentMaxLimit.value) : 32
        stepSize: 1
        unit: "A"
        function setValueConversion(v) {
            root.maxcurrvalue = v
            return v
        }
    }
    EVCSSetupConfirmRow {
        objectName: "maxCurrentConfirm"
        name: qsTr("Confirm maximum charging current?")
        buttonText: qsTr("Confirm")
        writtenItems: root._general ? [root._general.maxCurrent] : []
        onConfirmed: root._general.maxCurrent.setValue(root.maxcurrvalue)
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The setup step that keeps or switches off the off-peak charging that
// local rules ask for by default.
ItemsGroup {
    id: root
    objectName: "offPeakGroup"

    property var others: null
    readonly property var _others: others

    readonly property string offPeakMessage: qsTr("According to local regulations, by default, the EVCS must be configured to NOT charge between 8 AM and 11 AM, and 4 PM and 10 PM on weekdays (OFF-peak charging). <br><br>You can disable it now or at any time after the 'First setup' procedure by selecting another charging mode or adjusting the charging schedule to suit your needs.")

    SettingItemRadioButtonDialog {
        id: offPeakRow
        objectName: "offPeakRow"
        name: qsTr("Off peak charging state")
        buttonMinWidth: 100
        dialogDescription: root.offPeakMessage
        item: ZUdiItem {
            value: root._others && root._others.offPeakCharging.valid
                   && Array.isArray(root._others.offPeakCharging.value)
                   ? Number(root._others.offPeakCharging.value[0]) : 1
        }
        values: ListModel {
            ListElement {
                text: QT_TR_NOOP("Enabled")
                value: 1
            }
            ListElement {
                text: QT_TR_NOOP("Disabled")
                value: 0
            }
        }
    }
    SettingItem {
        objectName: "offPeakMessageRow"
        description: root.offPeakMessage
        acceptMouseEvents: false
    }
    EVCSSetupConfirmRow {
        objectName: "offPeakConfirm"
        name: qsTr("Confirm")
        buttonText: qsTr("SAVE")
        writtenItems: root._others ? [root._others.offPeakCharging] : []
        onConfirmed: root._others.offPeakCharging.setValue([Number(offPeakRow.item.value) === 1 ? 1 : 0])
    }
}

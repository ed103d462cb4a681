import QtQuick
import qml
import "EVCSSchedule.js" as Schedule

// The days a schedule repeats on: three presets or "Custom", which the page
// answers with its days dialog. Every closing of the list acts, also on the
// entry already shown.
SettingItemComboBox {
    id: root

    property int mask: Schedule.Daily
    readonly property var dayNames: [qsTr("Sunday"), qsTr("Monday"), qsTr("Tuesday"), qsTr("Wednesday"),
        qsTr("Thursday"), qsTr("Friday"), qsTr("Saturday")]

    // The entry's mask, or -1 for "Custom".
    signal repeatChosen(int mask)

    function dayText(m) {
        return Schedule.getRepeatLabel(m, dayNames, qsTr("Daily"), qsTr("Weekends"))
    }

    name: qsTr("Repeat")
    comboBoxMinWidth: 160
    ignoreSameValueAndSend: true
    description: Schedule.repeatIndex(mask) === 3 ? qsTr("Repeat on these days: ") + dayText(mask) : ""
    item: ZUdiItem {
        value: Schedule.repeatIndex(root.mask)
    }
    values: ListModel {
        ListElement {
            text: QT_TR_NOOP("Daily")
            value: 0
        }
        ListElement {
            text: QT_TR_NOOP("Mon-Fri")
            value: 1
        }
        ListElement {
            text: QT_TR_NOOP("Weekends")
            value: 2
        }
        ListElement {
            text: QT_TR_NOOP("Custom")
            value: 3
        }
    }
    function commitValue(v) {
        repeatChosen([Schedule.Daily, Schedule.MonFri, Schedule.Weekends, -1][v])
        currentIndex = Qt.binding(_deviceIndex)
    }
}

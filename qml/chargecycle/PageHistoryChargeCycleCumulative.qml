import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The device's lifetime totals under the charge-cycle history: seven tiles
// in as many columns as fit, at most four.
Flickable {
    id: root

    property string bindPrefix: ""
    property var items: null
    readonly property var _history: items && items.history ? items.history : null
    readonly property int columns: Math.max(1, Math.min(4, Math.floor(width / 170)))

    // "0" without a sign when no cycle completed; no quotient without a
    // started count either.
    function completedPercent(completed, started) {
        var done = Number(completed)
        var begun = Number(started)
        if (!(done > 0) || !(begun > 0))
            return "0"
        return (Math.round(1000 * done / begun) / 10).toFixed(1) + "%"
    }

    contentHeight: content.height
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {
        policy: VStyle.isDesktop && root.contentHeight > root.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        interactive: VStyle.isDesktop
    }

    Column {
        id: content
        width: root.width
        spacing: 12

        Rectangle {
            width: parent.width
            height: 32
            color: "#19ffffff"

            VLabel {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                font.pixelSize: 12
                opacity: 0.7
                color: VStyle.titleTextColor
                text: qsTr("Totals")
            }
        }

        GridLayout {
            objectName: "totalsGrid"
            x: 16
            width: parent.width - 32
            columns: root.columns
            columnSpacing: 8
            rowSpacing: 13

            HistoryValue {
                objectName: "operationTime"
                name: qsTr("Operation time")
                text: root._history && root._history.historyUserOperationTime.valid
                      ? Utils.secondsToString(root._history.historyUserOperationTime.value) : "-"
            }
            HistoryValue {
                objectName: "chargedAh"
                name: qsTr("Charged Ah")
                item: root._history ? root._history.historyUserChargedAh : null
            }
            HistoryValue {
                objectName: "cyclesStarted"
                name: qsTr("Cycles started")
                item: root._history ? root._history.historyUserCyclesStarted : null
            }
            HistoryValue {
                objectName: "cyclesCompleted"
                name: qsTr("Cycles completed")
                item: root._history ? root._history.historyUserCyclesCompleted : null
            }
            HistoryValue {
                objectName: "cyclesCompletedPercent"
                name: qsTr("Cycles completed %")
                text: root._history ? root.completedPercent(root._history.historyUserCyclesCompleted.value,
                                                            root._history.historyUserCyclesStarted.value) : "0"
            }
            HistoryValue {
                objectName: "powerUps"
                name: qsTr("Number of power-ups")
                item: root._history ? root._history.historyUserNrOfPowerups : null
            }
            HistoryValue {
                objectName: "deepDischarges"
                name: qsTr("Number of deep discharges")
                item: root._history ? root._history.historyUserNrOfDeepDischarges : null
            }
        }
    }
}

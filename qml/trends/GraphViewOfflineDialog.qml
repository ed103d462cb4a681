import QtQuick
import QtQuick.Controls
import qml

// What the "Offline data" notice over the graph opens: the stored history
// holds data restored from a backup file, over this range. Its box hides the
// notice from the graphs.
VMessageDialog {
    id: offlineTrendsDialog

    // Set by the graph view: the trends manager once its trends are fetched.
    property var manager: null
    readonly property double oldestTs: manager ? manager.getOldestTimestamp() : 0
    readonly property double latestTs: manager ? manager.getLatestTimestamp() : 0

    // OK with the box ticked: the notice goes from the graphs.
    signal hideRequested(bool hide)

    // Formatted only while shown: at shutdown the manager's range changes
    // after the engine has let go of its "Qt" object.
    readonly property string oldestSampleDate: visible ? _dateText(oldestTs) : ""
    readonly property string latestSampleDate: visible ? _dateText(latestTs) : ""

    function _dateText(seconds) {
        return new Date(seconds * 1000).toLocaleString(Qt.locale(Translations.localeName), "yyyy/MMM/dd hh:mm:ss")
    }

    title: qsTr("Offline data")
    textFormat: Text.RichText
    text: qsTr("Trend data include historical data restored from a backup file stored on this device.<br><br>Restored data range:<ul style=\"margin:4px; margin-left: -18px;\"><li>%1</li><li>%2</li></ul><br>Only live data from the current connection will continue to update. Previously restored data remain unchanged.")
          .arg(oldestSampleDate).arg(latestSampleDate)
    standardButtons: Dialog.Ok | Dialog.Cancel
    // OK hides the notice only with the box ticked.
    onAccepted: hideRequested(hideOfflineTextCheckBox.checked)

    footer: Column {
        spacing: 0
        CheckBox {
            id: hideOfflineTextCheckBox
            objectName: "hideOfflineTextCheckBox"
            width: parent.width
            leftPadding: 12
            rightPadding: 12
            text: qsTr("Hide message on graphs")
            contentItem: VLabel {
                text: hideOfflineTextCheckBox.text
                opacity: hideOfflineTextCheckBox.enabled ? 0.87 : 0.3
                font.pixelSize: VStyle.isDesktop ? 14 : 15
                verticalAlignment: Text.AlignVCenter
                leftPadding: hideOfflineTextCheckBox.indicator.width + hideOfflineTextCheckBox.spacing
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
        }
        DialogButtonBox {
            id: hideOfflineTextDialogButtons
            objectName: "hideOfflineTextDialogButtons"
            width: parent.width
            standardButtons: offlineTrendsDialog.standardButtons
            onAccepted: hideOfflineTextCheckBox.checked ? offlineTrendsDialog.accept() : offlineTrendsDialog.reject()
            onRejected: offlineTrendsDialog.reject()
        }
    }
}

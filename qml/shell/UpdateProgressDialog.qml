import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Progress of the self-update download; Cancel aborts it.
VDialog {
    id: root

    // The self-update checker.
    property var checker: null
    readonly property int progress: checker ? checker.downloadUpdateProgress : 0

    objectName: "updateInProgressDialog"
    width: 400
    standardButtons: Dialog.Cancel
    onRejected: {
        if (checker)
            checker.abortUpdateDownload()
    }

    ColumnLayout {
        width: root.availableWidth

        VLabel {
            id: updateLabel
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            text: qsTr("Downloading and updating to version") + "<br>"
                  + root.escapeHtml(root.checker ? root.checker.newVersionAvailable : "")
        }

        ProgressBar {
            objectName: "updateProgressBar"
            Layout.topMargin: 10
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: updateLabel.width * 0.8
            value: root.progress * 0.01
            visible: root.progress > 0
        }
    }
}

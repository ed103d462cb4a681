import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Asks the user to trust the certificate a gateway on the local network
// shows, by its fingerprint, before anything is sent to the gateway: on first
// contact, and with a warning when the gateway shows another certificate than
// the one trusted before. OK trusts it; Cancel refuses it.
VDialog {
    id: root
    destructive: true

    property string gateway: ""
    property string host: ""
    // SHA-256, as pairs of hexadecimal digits with colons between them.
    property string fingerprint: ""
    property bool changed: false

    objectName: "certificateFingerprintDialog"
    title: changed ? qsTr("The gateway's certificate has changed")
                   : qsTr("Trust this gateway?")
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: Math.min(380, VStyle.windowWidth - 40)

    Component.onCompleted: standardButton(Dialog.Ok).text = qsTr("Trust")

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        RowLayout {
            visible: root.changed
            spacing: 12
            Layout.fillWidth: true

            IconFont {
                objectName: "warningIcon"
                size: 40
                color: Material.color(Material.Orange)
                name: "warning"
            }
            VLabel {
                objectName: "warning"
                text: qsTr("Another device may be pretending to be this gateway. Trust the new certificate only if you know that the gateway's certificate was renewed.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }

        VLabel {
            objectName: "message"
            text: (root.changed
                   ? qsTr("The gateway %1 at %2 shows a different certificate than the one trusted before.")
                   : qsTr("This is the first connection to the gateway %1 at %2. Before its password or session is sent, check that this fingerprint is the one of the gateway's certificate."))
                  .arg(root.gateway).arg(root.host)
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
        }

        VLabel {
            text: qsTr("SHA-256 fingerprint")
            color: VStyle.descriptionTextColor
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }

        VLabel {
            objectName: "fingerprint"
            // Lines of eight bytes are easier to compare than one long run.
            text: {
                const pairs = root.fingerprint.split(":")
                const lines = []
                for (let i = 0; i < pairs.length; i += 8)
                    lines.push(pairs.slice(i, i + 8).join(":"))
                return lines.join("\n")
            }
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: 14
            wrapMode: Text.WrapAnywhere
            Layout.fillWidth: true
        }
    }
}

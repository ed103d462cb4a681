import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The pane over a device page's blurred content while its live data is
// being fetched.
Pane {
    id: fetchPane

    // Set by the device page: a gateway of this kind says why it takes long.
    property bool isStrevin: false
    property bool lteM: false

    width: 250
    Material.elevation: 8
    Material.background: VStyle.backgroundSecondaryColor

    RowLayout {
        width: parent.width

        VBusyIndicator {
            id: fetchIndicator
            running: fetchPane.visible
        }

        VLabel {
            objectName: "fetchLabel"
            Layout.preferredWidth: fetchPane.availableWidth - fetchIndicator.width
            rightPadding: 20
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            text: !fetchPane.isStrevin ? qsTr("Fetching data")
                                  : (fetchPane.lteM
                                     ? qsTr("Fetching data<br><br>The Strevin might take a few extra seconds to fetch data about the LTE-M network.")
                                     : qsTr("Fetching data<br><br>The Strevin might take a few extra seconds to fetch data about the LTE network."))
        }
    }
}

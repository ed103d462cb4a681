import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Says, on the page of a device whose interrupted restore is being finished
// now that it is back, that the rest is being written: on a slow device that
// takes tens of seconds, and a change started meanwhile would end it. The
// end is told by the settings tool bar's message, as before.
Pane {
    id: notice

    // The device page's service.
    property string bindPrefix: ""
    readonly property var _manager: typeof SettingsManager !== "undefined" ? SettingsManager : null
    readonly property bool resuming: _manager !== null && bindPrefix !== ""
                                     && _manager.resumingService === bindPrefix

    visible: resuming
    width: Math.min(360, parent ? parent.width - 32 : 360)
    Material.elevation: 8
    Material.background: VStyle.backgroundSecondaryColor

    RowLayout {
        width: parent.width

        VBusyIndicator {
            id: indicator
            running: notice.visible
        }

        VLabel {
            objectName: "resumeNoticeLabel"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("Restoring the remaining settings…")
        }
    }
}

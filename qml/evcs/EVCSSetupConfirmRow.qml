import QtQuick
import QtQuick.Layouts
import qml

// The last row of a first-use step: its button writes the step, then reads
// "Saving settings..." until the station closes the step. A refused write
// ends the wait at once, and a station that never closes the step ends it
// after `savingTimeoutMs`; both say so and offer the button again.
SettingItem {
    id: root

    property string buttonText: ""
    property bool buttonEnabled: true
    // The items the step writes, whose refusal ends the wait.
    property var writtenItems: []
    property int savingTimeoutMs: 30000
    property bool saving: false
    property string errorText: ""
    readonly property bool _refused: {
        for (var i = 0; i < writtenItems.length; ++i) {
            if (writtenItems[i] && writtenItems[i].writeFailed === true)
                return true
        }
        return false
    }

    signal confirmed

    acceptMouseEvents: false
    description: errorText
    descriptionTextColor: VStyle.errorTextColor
    on_RefusedChanged: {
        if (_refused && saving) {
            saving = false
            errorText = qsTr("The charging station refused the settings.")
        }
    }
    onVisibleChanged: {
        if (visible) {
            saving = false
            errorText = ""
        }
    }

    Timer {
        objectName: "savingTimeout"
        interval: root.savingTimeoutMs
        running: root.saving
        onTriggered: {
            root.saving = false
            root.errorText = qsTr("The charging station did not take the settings in time.")
        }
    }

    VButton {
        objectName: "confirmButton"
        text: root.saving ? qsTr("Saving settings...") : root.buttonText
        enabled: root.buttonEnabled && !root.saving
        Layout.minimumWidth: 100
        onClicked: {
            root.errorText = ""
            root.saving = true
            root.confirmed()
        }
    }
}

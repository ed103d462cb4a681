import QtQuick
import QtQuick.Layouts
import qml
import "Lestrane.js" as Lestrane

// One input of the switching box: its name and its value as a label, taken
// from the gateway's label list when there is one, else from the input's
// mode.
IconValueRow {
    id: root

    // Given by the section's repeater; without it the row reads an empty
    // input and stays hidden.
    property var modelData: null
    readonly property var channel: modelData ? modelData : _blank
    readonly property QtObject _blank: QtObject {
        readonly property bool present: false
        readonly property string displayName: ""
        readonly property ZUdiItem value: ZUdiItem {}
        readonly property ZUdiItem labels: ZUdiItem {}
        readonly property ZUdiItem mode: ZUdiItem {}
    }

    function valueText() {
        var v = channel.value
        if (!v.valid || v.value === undefined || v.value === null)
            return "--"
        var index = Number(v.value)
        var labels = channel.labels.valid ? channel.labels.value : undefined
        if (labels !== undefined && labels !== null && labels.length !== undefined && index >= 0
                && index < labels.length)
            return Lestrane.inputLabelText(labels[index])
        return Lestrane.inputLabelText(index, channel.mode.valid ? Number(channel.mode.value) : undefined)
    }

    Layout.fillWidth: true
    width: parent ? parent.width : implicitWidth
    visible: channel.present
    iconName: "input"
    description: channel.displayName
    text: valueText()
}

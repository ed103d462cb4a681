import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A number picked on a slider between two limits, with the value and the
// limits written out.
VDialog {
    id: root

    property alias value: slider.value
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property int decimals: 0
    property string unit: ""
    property bool showValue: true
    property bool showLimits: true
    readonly property real currentValue: slider.value
    property var valueFormatter: null
    property alias description: descriptionLabel.text
    property alias descriptionTextFormat: descriptionLabel.textFormat
    property alias customContent: customArea.children
    readonly property alias slider: slider

    function _format(v) {
        if (valueFormatter)
            return valueFormatter(v)
        return Number(v).toFixed(Math.max(0, decimals)) + (unit !== "" ? " " + unit : "")
    }

    width: Math.min(300, 0.9 * VStyle.windowWidth)
    standardButtons: Dialog.Ok | Dialog.Cancel
    // The arrow keys move it from the start.
    entry: slider

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: root.columnSpacing

        Item {
            id: customArea
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            visible: children.length > 0
        }

        VLabel {
            id: descriptionLabel
            Layout.fillWidth: true
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            elide: Text.ElideRight
            visible: text !== ""
        }

        VLabel {
            objectName: "valueLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.bold: true
            text: root._format(slider.value)
            visible: root.showValue
        }

        Slider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            from: 0
            to: 100
            stepSize: 1
            snapMode: Slider.SnapAlways
            live: true
        }

        RowLayout {
            Layout.fillWidth: true
            visible: root.showLimits
            opacity: 0.6

            VLabel {
                objectName: "fromLabel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: root._format(slider.from)
            }
            VLabel {
                objectName: "toLabel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignRight
                text: root._format(slider.to)
            }
        }
    }
}

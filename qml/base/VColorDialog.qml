import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// An opaque colour picked by hue on a strip, saturation on a slider, or
// typed as red, green and blue channels or as a hexadecimal code. The page
// sets `currentColor` before opening and reads it on `accepted`.
VDialog {
    id: root

    property var currentColor
    property var currentSaturation
    property var currentHue
    property color editcolor
    property bool __valueSet: true
    readonly property alias colorframe: colorframe
    readonly property alias crosshairs: crosshairs
    readonly property alias saturationSlider: saturationSlider
    readonly property alias colorField: colorField

    function _channel(c, name) {
        return c === undefined || c === null ? 0 : Math.round(c[name] * 255)
    }

    function _hex(c) {
        function two(v) {
            var t = v.toString(16)
            return t.length < 2 ? "0" + t : t
        }
        return "#" + two(_channel(c, "r")) + two(_channel(c, "g")) + two(_channel(c, "b"))
    }

    function __setControlsFromColor() {
        if (currentColor === undefined || currentColor === null)
            return
        __valueSet = false
        // Greys report the hue -1: their marker rests at the left end.
        crosshairs.x = Math.max(0, currentColor.hslHue) * colorframe.width
        crosshairs.y = colorframe.height / 2
        currentSaturation = currentColor.hslSaturation
        currentHue = Math.max(0, currentColor.hslHue)
        __valueSet = true
    }

    function _hueAt(mouseX) {
        var x = Math.min(Math.max(mouseX, 0), colorframe.width)
        return x / colorframe.width
    }

    // A channel field's text as a fraction; what is not a number reads 0.
    function _fraction(text) {
        var n = parseInt(String(text), 10)
        return isNaN(n) ? 0 : n / 255
    }

    function _channelEdited(name, text) {
        if (!__valueSet || currentColor === undefined || currentColor === null)
            return
        var r = name === "r" ? _fraction(text) : currentColor.r
        var g = name === "g" ? _fraction(text) : currentColor.g
        var b = name === "b" ? _fraction(text) : currentColor.b
        currentColor = Qt.rgba(r, g, b, 1)
    }

    standardButtons: Dialog.Cancel | Dialog.Ok
    // A keyboard user types the code at once: the manual input has the keys
    // as the dialog opens, and Return answers with the colour typed.
    entry: colorField

    onCurrentColorChanged: __setControlsFromColor()
    onAboutToShow: __setControlsFromColor()

    ColumnLayout {
        spacing: 10

        RowLayout {
            spacing: 10

            Rectangle {
                id: colorframe
                objectName: "colorframe"
                Layout.preferredWidth: 150
                Layout.preferredHeight: 150
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.hsla(0.0, root.currentSaturation || 0, 0.5, 1) }
                    GradientStop { position: 0.2; color: Qt.hsla(0.2, root.currentSaturation || 0, 0.5, 1) }
                    GradientStop { position: 0.4; color: Qt.hsla(0.4, root.currentSaturation || 0, 0.5, 1) }
                    GradientStop { position: 0.6; color: Qt.hsla(0.6, root.currentSaturation || 0, 0.5, 1) }
                    GradientStop { position: 0.8; color: Qt.hsla(0.8, root.currentSaturation || 0, 0.5, 1) }
                    GradientStop { position: 1.0; color: Qt.hsla(1.0, root.currentSaturation || 0, 0.5, 1) }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.CrossCursor
                    function pickAt(mouse) {
                        if (mouse.x < 0 || mouse.y < 0 || mouse.x > width || mouse.y > height)
                            return
                        if (root.__valueSet)
                            root.currentColor = Qt.hsla(root._hueAt(mouse.x), root.currentSaturation, 0.5, 1)
                        crosshairs.x = mouse.x - crosshairs.radius
                        crosshairs.y = mouse.y - crosshairs.radius
                    }
                    onPressed: mouse => pickAt(mouse)
                    onPositionChanged: mouse => pickAt(mouse)
                }

                // The hue marker: a ring with a cross, drawn rather than loaded.
                Item {
                    id: crosshairs
                    readonly property int radius: Math.trunc(width / 2)
                    width: 17
                    height: 17
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.color: "white"
                        border.width: 2
                    }
                    Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: "black" }
                    Rectangle { anchors.centerIn: parent; width: 1; height: parent.height; color: "black" }
                }
            }

            ColumnLayout {
                Layout.preferredWidth: 75
                Layout.preferredHeight: 150

                Repeater {
                    model: [{ label: "R:", channel: "r" }, { label: "G:", channel: "g" },
                        { label: "B:", channel: "b" }]
                    RowLayout {
                        required property var modelData
                        Layout.preferredWidth: 60
                        Label {
                            text: modelData.label
                        }
                        TextField {
                            objectName: modelData.channel + "Field"
                            Layout.fillWidth: true
                            maximumLength: 3
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: root._channel(root.currentColor, modelData.channel)
                            onTextEdited: root._channelEdited(modelData.channel, text)
                            onAccepted: root._channelEdited(modelData.channel, text)
                            onPressed: selectAll()
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: colorframe.width
            Layout.preferredHeight: 60

            Label {
                text: qsTr("Saturation")
            }
            Slider {
                id: saturationSlider
                objectName: "saturationSlider"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: root.currentSaturation === undefined ? 0 : root.currentSaturation
                background: Rectangle {
                    x: saturationSlider.leftPadding
                    y: saturationSlider.topPadding + saturationSlider.availableHeight / 2 - height / 2
                    width: saturationSlider.availableWidth
                    height: 8
                    radius: 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Qt.hsla(root.currentHue || 0, 0, 0.5, 1) }
                        GradientStop { position: 1.0; color: Qt.hsla(root.currentHue || 0, 1, 0.5, 1) }
                    }
                }
                onValueChanged: {
                    if (root.__valueSet && root.currentColor !== undefined && root.currentColor !== null)
                        root.currentColor = Qt.hsla(root.currentHue, value, root.currentColor.hslLightness, 1)
                }
            }
        }

        RowLayout {
            Layout.preferredHeight: 40
            Label {
                text: qsTr("Manual input")
            }
            TextField {
                id: colorField
                objectName: "colorField"
                maximumLength: 7
                validator: RegularExpressionValidator {
                    regularExpression: /^#[0-9a-fA-F]{6}$/
                }
                text: root._hex(root.currentColor)
                function take() {
                    if (!/^#[0-9a-fA-F]{6}$/.test(text))
                        return
                    root.editcolor = text
                    if (root.__valueSet)
                        root.currentColor = Qt.rgba(root.editcolor.r, root.editcolor.g, root.editcolor.b, 1)
                }
                onTextEdited: take()
                onAccepted: take()
            }
        }

        RowLayout {
            Label {
                text: qsTr("Selected color")
            }
            Rectangle {
                objectName: "swatch"
                width: 40
                height: 40
                color: root.currentColor === undefined ? "transparent" : root.currentColor
            }
        }
    }
}

import QtQuick
import qml
import "StandaloneInverter.js" as Rules

// The load gauge of the standalone inverters: a horseshoe of 25 segments lit
// up to the drawn value, three coloured bands outside it, a text in the
// middle and the scale's ends under the arc. The drawn value follows the
// target on a half-second tick, animated, so a value that jitters does not
// make the canvas paint all the time; a steady value paints nothing.
Item {
    id: root

    property real value: 0
    property real _value: value
    property real minValue: 0
    property real maxValue: 200
    readonly property real pc: maxValue > 0 && isFinite(_value) ? _value / maxValue : 0
    property string text: pc <= 0.5 ? qsTr("Normal") : qsTr("High")
    property string unit: qsTr("Load %")
    // Paints since creation, for the tests and the benchmark.
    readonly property int paintCount: canvas.paints

    width: 160
    height: 0.76 * width

    Behavior on _value {
        NumberAnimation {
            duration: 250
            easing.type: Easing.OutCubic
        }
    }
    on_ValueChanged: canvas.requestPaint()

    Timer {
        interval: 500
        running: true
        repeat: true
        // The first tick ends the direct following: from then on the drawn
        // value moves on ticks only.
        onTriggered: root._value = root.value
    }

    Canvas {
        id: canvas

        property int paints: 0
        readonly property real centreX: root.width / 2
        readonly property real centreY: root.width / 2 - 1
        readonly property real radius: (root.width - 16) / 2

        anchors.fill: parent
        onWidthChanged: requestPaint()

        function arc(ctx, r, from, to, colour, lineWidth, cap) {
            ctx.beginPath()
            ctx.lineWidth = lineWidth
            ctx.lineCap = cap
            ctx.strokeStyle = colour
            ctx.arc(centreX, centreY, r, from, to, false)
            ctx.stroke()
        }

        function white(alpha) {
            return Qt.rgba(1, 1, 1, alpha)
        }

        onPaint: {
            ++paints
            var ctx = getContext("2d")
            ctx.reset()
            ctx.globalCompositeOperation = "copy"
            var start = Rules.startAngle
            var end = Rules.endAngle
            var green = 0.835 * end
            var amber = 0.88 * end
            var band = radius + 5
            arc(ctx, band, start, green, "#31d295", 2.5, "round")
            arc(ctx, band, green + 0.06, amber, "#f5bf5c", 2.5, "round")
            arc(ctx, band, amber + 0.06, end, "#d76189", 2.5, "round")

            var u = Rules.unitAngle
            var lead = white(root.value === 0 ? 0.2 : 1)
            arc(ctx, radius, start + 0.15 * u, start + 0.30 * u, lead, 4, "round")
            arc(ctx, radius, start + 0.15 * u, start + 0.51 * u, lead, 4, "butt")
            var last = lead
            for (var k = 0; start + (1.51 + k) * u < end; ++k) {
                last = white(Rules.segmentAlpha(k, root.pc))
                arc(ctx, radius, start + (0.61 + k) * u, start + (1.51 + k) * u, last, 4, "butt")
            }
            arc(ctx, radius, start + 25.61 * u, start + 25.76 * u, last, 4, "butt")
            arc(ctx, radius, start + 25.76 * u, start + 25.91 * u, last, 4, "round")
        }
    }

    Text {
        id: bigText
        objectName: "gaugeText"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height / 2 + (root.width - root.height) / 2 - height / 4 - height / 2
        font.pixelSize: 24 * root.width / 160
        color: VStyle.titleTextColor
        textFormat: Text.PlainText
        text: root.text
    }
    Text {
        objectName: "gaugeUnit"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bigText.bottom
        font.pixelSize: 12 * root.width / 160
        opacity: 0.5
        color: VStyle.titleTextColor
        textFormat: Text.PlainText
        text: root.unit
    }
    Text {
        id: minLabel
        objectName: "gaugeMin"
        x: 20
        y: root.height
        font.pixelSize: 12 * root.width / 160
        opacity: 0.5
        color: VStyle.titleTextColor
        text: Rules.plainNumber(root.minValue)
    }
    Text {
        objectName: "gaugeMax"
        x: root.width - 16 - width
        anchors.verticalCenter: minLabel.verticalCenter
        font.pixelSize: 12 * root.width / 160
        opacity: 0.5
        color: VStyle.titleTextColor
        text: Rules.plainNumber(root.maxValue)
    }
}

import QtQuick
import qml

// A round gauge for one live value: a track open at the bottom, an arc that
// trails the value in whole units, and the scaled value with its unit.
Item {
    id: root

    property alias bind: dialItem.bind
    property alias item: dialItem
    property real value: dialItem.valid ? Number(dialItem.value) : minValue
    property bool hasNegativeValues: false
    property real minValue: hasNegativeValues ? -100 : 0
    property real maxValue: 100
    property string unit: ""
    property bool showInvalid: false
    property int decimals: 0
    property alias text: valueText.text
    property alias textColor: valueText.color
    property string backgroundColor: "rgba(255, 255, 255, 0.2)"
    property string foregroundColor: "#FFFFFF"
    readonly property var valueUnit: Utils.scaleValueUnit(value, unit, 1)

    property real _value: 0
    readonly property real lineWidthBase: 0.04 * width
    readonly property real arcRadius: width / 2 - lineWidthBase / 2 - 3
    readonly property real arcX: width / 2
    readonly property real arcY: height / 1.6
    readonly property real arcSpoint: 0.8
    readonly property real arcEpoint: 0.2
    readonly property real arcSpointAngle: arcSpoint * Math.PI
    readonly property real arcEpointAngle: arcEpoint * Math.PI
    readonly property real val: (Math.max(_value, minValue) - minValue) / (maxValue - minValue)
    readonly property real arcValueEndPointAngle: (arcSpoint + (2 - (arcSpoint - arcEpoint)) * val) * Math.PI
    readonly property bool _showsInvalid: !dialItem.valid && showInvalid

    width: 150
    height: 0.8 * width

    onValChanged: canvas.requestPaint()
    onWidthChanged: canvas.requestPaint()

    ZUdiItem {
        id: dialItem
    }

    // The arc moves at most once per tick and only in whole units, so small
    // jitter of a live value leaves it still. It steps, without an
    // animation: each frame of one paints the canvas, on the processor where
    // there is no GPU, and an arc that glided for most of the tick kept a
    // page whose values change drawing all the time.
    Timer {
        interval: 650
        running: true
        repeat: true
        onTriggered: root._value = Math.round(root.value)
    }

    VLabel {
        id: valueText
        objectName: "valueText"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.arcY - height / 1.5
        font.pixelSize: 32 * root.width / 140
        color: VStyle.titleTextColor
        text: root._showsInvalid ? "--" : root.valueUnit.value
    }

    VLabel {
        objectName: "unitText"
        x: valueText.x + valueText.width + 2
        y: valueText.y + valueText.baselineOffset - baselineOffset
        font.pixelSize: 16 * root.width / 140
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize
        color: VStyle.titleTextColor
        opacity: 0.57
        text: root._showsInvalid ? "" : root.valueUnit.unit
    }

    Canvas {
        id: canvas
        anchors.fill: parent

        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.lineWidth = root.lineWidthBase
            ctx.strokeStyle = root.backgroundColor
            ctx.arc(root.arcX, root.arcY, root.arcRadius, root.arcSpointAngle, root.arcEpointAngle, false)
            ctx.stroke()
            if (!isFinite(root.val))
                return
            ctx.beginPath()
            ctx.lineWidth = 0.7 * root.lineWidthBase
            ctx.strokeStyle = root.foregroundColor
            if (root.hasNegativeValues)
                ctx.arc(root.arcX, root.arcY, root.arcRadius, 1.5 * Math.PI, root.arcValueEndPointAngle,
                        root._value < 0)
            else
                ctx.arc(root.arcX, root.arcY, root.arcRadius, root.arcSpointAngle, root.arcValueEndPointAngle,
                        false)
            ctx.stroke()
        }
    }
}

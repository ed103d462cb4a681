import QtQuick
import qml

// A charger's charge cycle as a fixed schematic: the voltage above, the
// current below, the stage names, dashed stage boundaries and a light column
// over the present stage. The host decides which stages the cycle has; the
// curves are drawn again only when the size or that set changes, never when
// the present stage moves.
Item {
    id: root

    property int state: 0
    property bool showTest: true
    property bool showRecondition: true
    property bool showStorage: true
    property bool showRepAbs: false
    property string reconditionText: qsTr("Rec")
    property color backgroundColor: "black"

    readonly property int pre_test: 0xF9
    readonly property int test: 0xFB
    readonly property int bulk: 3
    readonly property int caldrin: 0xF8
    readonly property int absorption: 4
    readonly property int recondition: 7
    readonly property int autoRecondition: 0xF7
    readonly property int float_: 5
    readonly property int storage: 6
    readonly property int repAbsorption: 0xF6

    // Set while the voltage curve is drawn, in pixels from the left edge.
    property real bulkStartPoint: 0
    property real absorptionStartPoint: 0
    property real reconditionStartPoint: 0
    property real floatStartPoint: 0
    property real storageStartPoint: 0
    property real repAbsStartPoint: 0
    // How often the curves were drawn.
    property int paintCount: 0

    readonly property real _t: showTest ? 0 : 13

    function requestPaintAll() {
        voltageCanvas.requestPaint()
        currentCanvas.requestPaint()
    }

    onWidthChanged: requestPaintAll()
    onHeightChanged: requestPaintAll()
    onShowTestChanged: requestPaintAll()
    onShowReconditionChanged: requestPaintAll()
    onShowStorageChanged: requestPaintAll()
    onShowRepAbsChanged: requestPaintAll()
    Component.onCompleted: requestPaintAll()

    function _scale() {
        return width / (113 - _t)
    }

    function _setBoundaries(s) {
        var t = _t
        bulkStartPoint = showTest ? 14 * s : 0
        absorptionStartPoint = (35 - t) * s
        reconditionStartPoint = (57 - t) * s
        floatStartPoint = (showRecondition ? 62 - t : 57.8 - t) * s
        storageStartPoint = (81 - t) * s
        repAbsStartPoint = (showStorage ? 98 - t : 81 - t) * s
    }

    function _voltagePath(ctx) {
        ctx.moveTo(0, 21.518669)
        if (showTest) {
            ctx.lineTo(2, 21)
            ctx.bezierCurveTo(3, 19, 2, 17, 5, 16)
            ctx.bezierCurveTo(5, 18, 5, 21, 9, 21)
            ctx.bezierCurveTo(9, 16, 10, 15, 12, 14)
            ctx.lineTo(12, 20)
            ctx.bezierCurveTo(12, 21, 13, 21, 14, 21)
        } else {
            ctx.moveTo(12, 21)
        }
        ctx.bezierCurveTo(14, 16, 30, 9, 35, 3)
        ctx.lineTo(57, 3)
        if (showRecondition) {
            ctx.bezierCurveTo(60, 3, 60, 2, 61, 0)
            ctx.bezierCurveTo(62, 2, 61, 6, 63, 7)
        } else {
            ctx.lineTo(57, 7)
        }
        ctx.lineTo(showStorage || showRepAbs ? 81 : 108, 7)
        if (showStorage) {
            ctx.bezierCurveTo(81, 8, 82, 10, 84, 10)
            ctx.lineTo(98, 10)
        }
        if (showRepAbs) {
            var d = showStorage ? 0 : 17
            var b = showStorage ? 10 : 7
            ctx.lineTo(98 - d, b)
            ctx.lineTo(103 - d, b)
            ctx.lineTo(103 - d, 3)
            ctx.lineTo(108 - d, 3)
            ctx.lineTo(108 - d, b)
            ctx.lineTo(113, b)
        } else {
            ctx.lineTo(113, showStorage ? 10 : 7)
        }
    }

    function _currentPath(ctx) {
        if (showTest) {
            ctx.moveTo(0, 21)
            var pulses = [[3, 21], [3, 0], [6, 0], [6, 21], [9, 21], [9, 0], [12, 0], [12, 21], [14, 21]]
            for (var i = 0; i < pulses.length; ++i)
                ctx.lineTo(pulses[i][0], pulses[i][1])
        } else {
            ctx.moveTo(0, 0)
        }
        ctx.lineTo(14, 0)
        ctx.lineTo(35, 0)
        ctx.bezierCurveTo(38, 12, 53, 17, 57, 18)
        if (showRecondition) {
            ctx.lineTo(57, 15)
            ctx.lineTo(62, 15)
            ctx.lineTo(62, 20)
        } else {
            ctx.lineTo(57, 20)
        }
        if (showStorage) {
            ctx.lineTo(81, 20)
            ctx.lineTo(81, 21)
            ctx.lineTo(98, 21)
        }
        var c = showStorage ? 21 : 20
        if (showRepAbs) {
            var e = showStorage ? 17 : 0
            ctx.lineTo(86 + e, c)
            ctx.lineTo(86 + e, 13)
            ctx.bezierCurveTo(86 + e, 13, 86 + e, 17, 91 + e, c)
            ctx.lineTo(98 + e, c)
        } else {
            ctx.lineTo(113, c)
        }
    }

    // The path is built under the curve-unit transform and stroked without
    // it, so the line keeps 2 px whatever the scale.
    function _draw(canvas, build) {
        var ctx = canvas.getContext("2d")
        ctx.reset()
        ctx.clearRect(0, 0, canvas.width, canvas.height)
        var s = _scale()
        if (!(s > 0))
            return
        ctx.strokeStyle = "rgb(255, 255, 255)"
        ctx.lineWidth = 2
        ctx.lineJoin = "round"
        ctx.lineCap = "butt"
        ctx.miterLimit = 4
        ctx.save()
        ctx.translate(-_t * s, 0)
        ctx.scale(s, 4)
        ctx.beginPath()
        build(ctx)
        ctx.restore()
        ctx.stroke()
    }

    Rectangle {
        anchors.fill: parent
        color: root.backgroundColor
        opacity: 0.1
    }

    Rectangle {
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.1
    }

    component Grid: Item {
        width: root.width
        height: 100
        Repeater {
            model: 5
            Rectangle {
                required property int index
                y: index * 25
                width: root.width
                height: 1
                color: "white"
                opacity: 0.2
            }
        }
    }

    component Separator: Image {
        width: 1
        height: 100
        fillMode: Image.TileVertically
        source: "qrc:/theme/line_dash.svg"
    }

    Canvas {
        id: voltageCanvas
        objectName: "voltageCanvas"
        y: 32
        width: root.width
        height: 100
        onPaint: {
            root._setBoundaries(root._scale())
            root.paintCount++
            root._draw(voltageCanvas, root._voltagePath)
        }
        Grid {}
        Separator { x: root.bulkStartPoint; visible: root.showTest }
        Separator { x: root.absorptionStartPoint }
        Separator { x: root.reconditionStartPoint }
        Separator { x: root.floatStartPoint; visible: root.showRecondition }
        Separator { x: root.storageStartPoint; visible: root.showStorage }
        Separator { x: root.repAbsStartPoint; visible: root.showRepAbs }
    }

    Canvas {
        id: currentCanvas
        objectName: "currentCanvas"
        y: 162
        width: root.width
        height: 100
        clip: true
        onPaint: root._draw(currentCanvas, root._currentPath)
        Grid {}
        Separator { x: root.bulkStartPoint; visible: root.showTest }
        Separator { x: root.absorptionStartPoint }
        Separator { x: root.reconditionStartPoint; visible: root.showRecondition }
        Separator { x: root.floatStartPoint }
        Separator { x: root.storageStartPoint; visible: root.showStorage }
        Separator { x: root.repAbsStartPoint; visible: root.showRepAbs }
    }

    // Stage name, codes, shown flag, column start and end in pixels.
    readonly property var stages: [
        { "name": "test", "label": qsTr("Test"), "codes": [pre_test, test], "shown": showTest,
            "from": 0, "to": bulkStartPoint + 1 },
        { "name": "bulk", "label": qsTr("Bulk"), "codes": [bulk, caldrin], "shown": true,
            "from": bulkStartPoint, "to": absorptionStartPoint },
        { "name": "absorption", "label": qsTr("Abs"), "codes": [absorption], "shown": true,
            "from": absorptionStartPoint + 1, "to": reconditionStartPoint },
        { "name": "recondition", "label": reconditionText, "codes": [recondition, autoRecondition],
            "shown": showRecondition, "from": reconditionStartPoint + 1, "to": floatStartPoint },
        { "name": "float", "label": qsTr("Float"), "codes": [float_], "shown": true,
            "from": floatStartPoint + 1, "to": storageStartPoint },
        { "name": "storage", "label": qsTr("Storage"), "codes": [storage], "shown": showStorage,
            "from": storageStartPoint + 1, "to": showRepAbs ? repAbsStartPoint : width },
        { "name": "repAbs", "label": qsTr("R.Abs"), "codes": [repAbsorption], "shown": showRepAbs,
            "from": repAbsStartPoint + 1, "to": width }
    ]

    Repeater {
        model: root.stages.length

        Item {
            id: stage
            required property int index
            readonly property var spec: root.stages[index]
            readonly property bool present: spec.codes.indexOf(root.state) !== -1
            readonly property bool narrow: spec.name === "recondition"

            Rectangle {
                objectName: "column_" + stage.spec.name
                x: stage.spec.from
                y: 32
                width: Math.max(0, stage.spec.to - stage.spec.from)
                height: 230
                color: "white"
                opacity: 0.2
                visible: stage.present
            }

            VLabel {
                objectName: "label_" + stage.spec.name
                visible: stage.spec.shown
                x: stage.spec.from - (stage.narrow ? 4 : 0)
                y: 8
                width: Math.max(0, stage.spec.to - stage.spec.from) + (stage.narrow ? 12 : 0)
                font.pixelSize: 14
                font.styleName: "Medium"
                color: VStyle.titleTextColor
                horizontalAlignment: stage.narrow ? Text.AlignLeft : Text.AlignHCenter
                // A long stage name (German's "Konstantspannung") gets smaller
                // before it is cut.
                fontSizeMode: stage.narrow ? Text.FixedSize : Text.HorizontalFit
                minimumPixelSize: 10
                elide: stage.narrow ? Text.ElideNone : Text.ElideRight
                clip: stage.narrow
                opacity: stage.present ? 1 : 0.4
                text: stage.spec.label
            }
        }
    }
}

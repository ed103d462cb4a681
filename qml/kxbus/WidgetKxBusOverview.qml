import QtQuick
import QtQuick.Layouts
import qml

// The single-line diagram of a bus inverter/charger: AC inputs left, AC
// output right, the inverter in the middle and the battery below, with the
// live power beside the lines. No direction of flow is drawn: the connected
// input is a closed switch drawn bold, the others open switches drawn faint.
// `items` comes from the scope of the hosting page and is null while the
// page creates it; the drawing repaints only when its shape changes.
Item {
    id: root

    property alias icon: plainBattery.source
    property string activeLineColor: "white"
    property string lineColor: "rgba(255, 255, 255, 0.2)"

    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property real leftAnchor: 80
    readonly property real rightAnchor: width - 80
    readonly property real centerAnchor: Math.round(width / 2)
    readonly property real acIn1Y: Math.round(0.1 * height)
    readonly property real acIn2Y: Math.round(0.41 * height)
    readonly property bool acIn1Connected: _items !== null && _value(_items.live_data.activeInput) === 0
    readonly property bool acIn2Connected: _items !== null && _value(_items.live_data.activeInput) === 1
    readonly property bool isJD3: _items !== null && _items.common.connection.value === "ZI.Var"
    readonly property int numOfPhases: _items !== null && _items.live_data.numOfPhases.valid
                                       ? Math.max(1, Math.min(3, Number(_items.live_data.numOfPhases.value))) : 1
    readonly property int numOfAcInputs: _items !== null && _items.live_data.numOfAcInputs.valid
                                         ? Number(_items.live_data.numOfAcInputs.value) : 0
    readonly property bool isDorva: numOfAcInputs !== 0
    readonly property bool showAcIn1: _items !== null && _items.isInverterCharger
    readonly property bool showAcIn2: _items !== null && numOfAcInputs > 1
    // The controls (and their reasons for being locked) live in their own part.
    readonly property alias controls: controls
    readonly property bool currentLimitIsAdjustable: controls.currentLimitIsAdjustable
    readonly property bool modeIsAdjustable: controls.modeIsAdjustable
    readonly property string noAdjustableByFyr: controls.noAdjustableByFyr
    readonly property string noAdjustableByBms: controls.noAdjustableByBms
    readonly property string noAdjustableTextByConfig: controls.noAdjustableTextByConfig
    function currentLimAdjustable() { return controls.currentLimAdjustable() }
    function getModeAdjustable() { return controls.getModeAdjustable() }
    function getModeDisabledText() { return controls.getModeDisabledText() }

    // The right edge of the battery picture on show, where the full-charge
    // button sits.
    readonly property real batteryRight: (width + (socIcon.visible ? socIcon.width : plainBattery.width)) / 2

    // Counted by the tests and the benchmark: repaints happen on shape
    // changes only.
    property int paintCount: 0

    function _value(item) {
        return item && item.valid && item.value !== null && item.value !== undefined ? Number(item.value) : -1
    }
    function _valid(item) {
        return _items !== null && item.valid && item.value !== null && item.value !== undefined
    }
    function _text(item) {
        return _items !== null ? item.text : "--"
    }

    onAcIn1ConnectedChanged: surface.requestPaint()
    onAcIn2ConnectedChanged: surface.requestPaint()
    onNumOfAcInputsChanged: surface.requestPaint()
    onShowAcIn1Changed: surface.requestPaint()
    onShowAcIn2Changed: surface.requestPaint()
    onNumOfPhasesChanged: surface.requestPaint()

    Canvas {
        id: surface
        objectName: "overviewSurface"
        width: root.width
        height: Math.max(0, root.height - 80)
        antialiasing: true
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        function _switchLine(ctx, y, connected) {
            ctx.strokeStyle = connected ? root.activeLineColor : root.lineColor
            ctx.fillStyle = ctx.strokeStyle
            ctx.lineWidth = connected ? 4 : 2
            ctx.beginPath()
            ctx.arc(root.leftAnchor + 14, y, 4, 0, 2 * Math.PI)
            ctx.fill()
            ctx.beginPath()
            ctx.moveTo(root.leftAnchor + 10, y)
            if (connected) {
                ctx.lineTo(root.centerAnchor, y)
                ctx.stroke()
                return
            }
            var m = (root.leftAnchor + root.centerAnchor) / 2
            ctx.lineTo(m, y)
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(m, y, 3, 0, 2 * Math.PI)
            ctx.fill()
            ctx.beginPath()
            ctx.moveTo(m, y)
            ctx.lineTo(m + 15, y - 10)
            ctx.moveTo(m + 20, y)
            ctx.lineTo(root.centerAnchor, y)
            ctx.stroke()
        }

        onPaint: {
            root.paintCount += 1
            var ctx = getContext("2d")
            var W = width
            var C = height
            ctx.reset()
            ctx.clearRect(0, 0, W, C)
            ctx.globalCompositeOperation = "copy"

            // 1. Outline: the front box open at the bottom for the battery
            // line, and one box behind it per further phase.
            ctx.lineCap = "round"
            ctx.strokeStyle = root.lineColor
            ctx.lineWidth = 2
            var p = root.numOfPhases
            var w = W - 100
            var h = 0.95 * C - 5 * p
            ctx.beginPath()
            ctx.moveTo(100 + 0.1 * w, h)
            ctx.lineTo(100, h)
            ctx.lineTo(100, 5 * p)
            ctx.lineTo(W - 100, 5 * p)
            ctx.lineTo(W - 100, h)
            ctx.lineTo(W - 100 - 0.1 * w, h)
            ctx.moveTo(100, h - 30)
            ctx.lineTo(W - 100, h - 30)
            for (var i = 0; i < p; ++i) {
                var l = 100 + 5 * i
                var r = W - 100 + 5 * i
                var t = 5 * (p - i)
                var b = h - 5 * i
                ctx.moveTo(l, t + 5)
                ctx.lineTo(l, t)
                ctx.lineTo(r, t)
                ctx.lineTo(r, b)
                ctx.lineTo(r - 5, b)
                ctx.moveTo(r, b - 30)
                ctx.lineTo(r - 5, b - 30)
            }
            ctx.stroke()

            // 2. AC IN 1.
            if (root.showAcIn1)
                _switchLine(ctx, root.acIn1Y, root.acIn1Connected)

            // 3. AC OUT.
            ctx.lineCap = "butt"
            ctx.strokeStyle = root.activeLineColor
            ctx.lineWidth = 4
            ctx.beginPath()
            ctx.moveTo(root.centerAnchor, root.acIn1Y)
            ctx.lineTo(root.rightAnchor - 10, root.acIn1Y)
            ctx.stroke()
            ctx.fillStyle = "white"
            ctx.beginPath()
            ctx.arc(root.rightAnchor - 14, root.acIn1Y, 4, 0, 2 * Math.PI)
            ctx.fill()

            // 4. AC IN 2.
            if (root.showAcIn2)
                _switchLine(ctx, root.acIn2Y, root.acIn2Connected)

            // 5. Centre line.
            ctx.strokeStyle = root.activeLineColor
            ctx.lineWidth = 4
            ctx.beginPath()
            ctx.moveTo(root.centerAnchor, root.acIn1Y - 2)
            ctx.lineTo(root.centerAnchor, root.acIn2Y + 8)
            ctx.stroke()

            // 6. Inverter symbol.
            var x0 = root.centerAnchor - 15
            var y0 = root.acIn2Y + 8
            ctx.lineWidth = 2
            ctx.beginPath()
            ctx.rect(x0, y0, 30, 30)
            ctx.moveTo(x0, y0 + 30)
            ctx.lineTo(x0 + 30, y0)
            ctx.moveTo(x0 + 3, y0 + 7)
            ctx.bezierCurveTo(x0 + 6, y0 + 2, x0 + 11, y0 + 12, x0 + 14, y0 + 7)
            ctx.moveTo(x0 + 27, y0 + 19)
            ctx.lineTo(x0 + 17, y0 + 19)
            ctx.moveTo(x0 + 27, y0 + 22)
            ctx.lineTo(x0 + 17, y0 + 22)
            ctx.stroke()

            // 7. Battery line.
            ctx.lineWidth = 4
            ctx.beginPath()
            ctx.moveTo(root.centerAnchor, root.acIn2Y + 38)
            ctx.lineTo(root.centerAnchor, C)
            ctx.stroke()
        }
    }

    Rectangle {
        width: 4
        height: 20
        x: (root.width - width) / 2
        y: root.height - 90
        color: VStyle.backgroundPrimaryColor
    }

    Item {
        id: batteryPicture
        width: 80
        height: 80
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom

        BatterySocIcon {
            id: socIcon
            objectName: "socIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root._items !== null && root._items.live_data.batterySoc.valid
            soc: visible ? Number(root._items.live_data.batterySoc.value) : 0
        }
        Image {
            id: plainBattery
            objectName: "plainBattery"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 80
            sourceSize.height: 80
            fillMode: Image.PreserveAspectFit
            source: "qrc:/theme/ic_kpl_battery_bulk.svg"
            visible: !(root._items !== null && root._items.live_data.batterySoc.valid)
        }
    }

    GridLayout {
        objectName: "batteryValues"
        columns: 2
        columnSpacing: 8
        rowSpacing: 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.bottom

        readonly property bool limited: root._items !== null && root._items.limitedSecondaryMode
        readonly property bool socShown: root._items !== null && root._items.live_data.batterySoc.valid && !limited

        VLabel {
            objectName: "batteryVoltage"
            text: root._text(root._items ? root._items.live_data.batteryVoltage : null)
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
        }
        VLabel {
            objectName: "batteryCurrent"
            text: root._text(root._items ? root._items.live_data.batteryCurrent : null)
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
            Layout.alignment: Qt.AlignRight
            visible: root._items !== null && !parent.limited
        }
        VLabel {
            objectName: "batterySoc"
            text: root._items !== null ? root._items.live_data.batterySoc.text : ""
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
            Layout.alignment: Qt.AlignHCenter
            visible: parent.socShown
        }
        VLabel {
            objectName: "batteryTemp"
            text: root._text(root._items ? root._items.live_data.batteryTemp : null)
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
            Layout.alignment: Qt.AlignHCenter
            Layout.columnSpan: root._items !== null && root._items.live_data.batterySoc.valid ? 1 : 2
            visible: root._items !== null && root._items.isInverterCharger
                     && root._items.live_data.batteryTemp.valid
        }
    }

    component InputColumn: Column {
        id: column
        property string header
        property bool connected
        property real lineY
        readonly property var live: root._items !== null ? root._items.live_data : null
        width: 80
        x: 0
        y: lineY - headerLabel.height / 2

        VLabel {
            id: headerLabel
            width: parent.width
            text: column.header
            font.pixelSize: 14
            font.styleName: "Medium"
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
        }
        VLabel {
            objectName: "inL1"
            width: parent.width
            text: (root.numOfPhases > 1 ? "L1: " : "") + (column.live ? column.live.acActiveInPowerL1.text : "")
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
            visible: column.connected && column.live !== null && root._valid(column.live.acActiveInPowerL1)
        }
        VLabel {
            objectName: "inL2"
            width: parent.width
            text: "L2: " + (column.live === null ? ""
                            : root._value(column.live.splitPhaseL2Passthru) === 0 && column.live.splitPhaseL2Passthru.valid
                              ? "--" : column.live.acActiveInPowerL2.text)
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
            visible: column.connected && root.numOfPhases > 1 && column.live !== null
                     && root._valid(column.live.acActiveInPowerL2)
        }
        VLabel {
            objectName: "inL3"
            width: parent.width
            text: "L3: " + (column.live ? column.live.acActiveInPowerL3.text : "")
            font.pixelSize: 15
            color: VStyle.titleTextColor
            horizontalAlignment: Text.AlignRight
            visible: column.connected && root.numOfPhases > 2 && column.live !== null
                     && root._valid(column.live.acActiveInPowerL3)
        }
    }

    InputColumn {
        id: acIn1Column
        objectName: "acIn1Column"
        header: qsTr("AC IN 1")
        connected: root.acIn1Connected
        lineY: root.acIn1Y
        visible: root.showAcIn1
    }
    InputColumn {
        objectName: "acIn2Column"
        header: qsTr("AC IN 2")
        connected: root.acIn2Connected
        lineY: root.acIn2Y
        visible: root.showAcIn2
    }

    Column {
        id: outColumn
        objectName: "acOutColumn"
        readonly property var live: root._items !== null ? root._items.live_data : null
        readonly property bool summed: live !== null && root._valid(live.acOutputPowerL1)
                                       && root._value(live.splitPhaseL2L1OutSummed) === 1
        x: root.rightAnchor
        y: root.acIn1Y - outHeader.height / 2

        VLabel {
            id: outHeader
            text: qsTr("AC OUT")
            font.pixelSize: 14
            font.styleName: "Medium"
            color: VStyle.titleTextColor
        }
        VLabel {
            objectName: "outSum"
            text: "L1 + L2:"
            font.pixelSize: 15
            color: VStyle.titleTextColor
            visible: outColumn.summed
        }
        VLabel {
            objectName: "outL1"
            text: (outColumn.summed ? "" : "L1: ") + (outColumn.live ? outColumn.live.acOutputPowerL1.text : "")
            font.pixelSize: 15
            color: VStyle.titleTextColor
            visible: outColumn.live !== null && root._valid(outColumn.live.acOutputPowerL1)
        }
        VLabel {
            objectName: "outL2"
            text: "L2: " + (outColumn.live ? outColumn.live.acOutputPowerL2.text : "")
            font.pixelSize: 15
            color: VStyle.titleTextColor
            visible: root.numOfPhases > 1 && outColumn.live !== null
                     && root._valid(outColumn.live.acOutputPowerL2) && !outColumn.summed
        }
        VLabel {
            objectName: "outL3"
            text: "L3: " + (outColumn.live ? outColumn.live.acOutputPowerL3.text : "")
            font.pixelSize: 15
            color: VStyle.titleTextColor
            visible: root.numOfPhases > 2 && outColumn.live !== null
                     && root._valid(outColumn.live.acOutputPowerL3)
        }
    }

    WidgetKxBusControls {
        id: controls
        widget: root
    }
}

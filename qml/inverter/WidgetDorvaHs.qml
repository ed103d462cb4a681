import QtQuick
import qml
import "InverterFlow.js" as Flow

// The animated overview of an HS unit: the cabinet with its converter and
// solar symbols, the AC input, panels and AC output bubbles (or the PV
// inverter, hub and loads when a PV inverter shares the output), the battery
// and the charge state. The faint lines are painted on a canvas when they
// change; the dots that move along them are items of their own on one flow
// clock, which runs only while the widget is shown and animating, so each
// step of the dots redraws the dots and not the whole overview. It reads the
// page's items by name and writes nothing.
Item {
    id: root

    property string activeLineColor: "white"
    property string lineColor: "rgba(255, 255, 255, 0.2)"
    property bool animate: true
    readonly property alias _gridInverterDialog: dialogs.gridInverterDialog
    readonly property alias _acLoadsDialog: dialogs.acLoadsDialog
    // Where the dots are in their pass, 0 to 1: the connector dots fade with it.
    readonly property real pos: flowClock.phase

    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property var _live: _items ? _items.live_data : null

    readonly property bool hasGridInverter: _live !== null && _live.pvInverterAvailable.valid
                                            && !!_live.pvInverterAvailable.value
    readonly property bool hasSolar: _live !== null && _live.nrOfTrackers.valid && Number(_live.nrOfTrackers.value) >= 1
    readonly property bool mpptCharging: _live !== null && Number(_live.pvPower.value) > 1
    readonly property int batteryFlow: _live ? Flow.flowSign(_live.batteryCurrent.value, 0) : 0
    readonly property int acOutput2: _live ? Flow.secondOutput(_live.activeInput.value, _live.acIn1Power.value) : 0
    readonly property int acOutputTotal: _live ? Flow.wholeWatts(Number(_live.acOutPower.value) + acOutput2) : 0
    readonly property int acFlow: Flow.flowSign(acOutputTotal, 10)
    readonly property int acInFlow: _live ? Flow.flowSign(_live.acIn1Power.value, 10) : 0
    readonly property int _trackers: _live && _live.nrOfTrackers.valid ? Number(_live.nrOfTrackers.value) : 0

    readonly property real acOutY: inverterIcon.y + 0.35 * inverterIcon.height
    readonly property real centerAnchor: Math.round(width / 2)
    readonly property real acOutConnector: inverterIcon.x + inverterIcon.width + 16
    readonly property real cabinetCenterPointY: inverterIcon.y + inverterIcon.height / 2
    readonly property real cabinetCenterPointX: inverterIcon.x + inverterIcon.width / 2
    readonly property real convertersJoinPointY: cabinetCenterPointY + 0.25 * inverterIcon.height
    readonly property real convertersJoinPointX: cabinetCenterPointX
    readonly property real iconsWidth: 0.2 * inverterIcon.width

    function _text(item) {
        return item && item.valid ? Utils.scaleValueToText(item.value, item.unit) : "--"
    }

    // One row per phase, "--" for a phase without a member or a value.
    function _phaseTexts(prefix) {
        var rows = []
        for (var i = 1; i <= 3; ++i)
            rows.push(_live ? _text(_live[prefix + i + "Power"]) : "--")
        return rows
    }

    readonly property var _panelRows: {
        var rows = []
        if (!_live)
            return rows
        // A unit has four trackers at most; a larger count from the device
        // gives no more rows than that.
        for (var i = 1; i <= Math.min(_trackers, 4); ++i) {
            var enabled = _live["pvEnabledTr" + i]
            if (enabled !== undefined && enabled.valid && !enabled.value)
                continue
            rows.push(_text(_live["pvPowerTr" + i]))
        }
        return rows
    }

    // The flows of one paint, each a path with its dot count and sign.
    function flows() {
        var list = []
        var acdcBottom = acdcIcon.y + acdcIcon.height
        var outStart = centerAnchor + acdcIcon.width / 2
        var hubX = acOutHubBubble.x + acOutHubBubble.width / 2
        var loadsY = acLoadsBubble.y + acLoadsBubble.height / 2
        if (hasGridInverter && acFlow !== 0) {
            list.push({ "points": [Qt.point(acOutHubBubble.x, acOutY), Qt.point(outStart, acOutY)],
                        "len": acOutHubBubble.x - outStart, "balls": 2, "s": acFlow })
            list.push({ "points": [Qt.point(hubX, loadsY), Qt.point(hubX, acOutHubBubble.y)],
                        "len": acOutHubBubble.y - loadsY, "balls": 2, "s": acFlow })
        }
        if (!hasGridInverter && acFlow !== 0)
            list.push({ "points": [Qt.point(acOutBubble.x, acOutY), Qt.point(outStart, acOutY)],
                        "len": acOutBubble.x - outStart, "balls": 3, "s": acFlow })
        if (hasGridInverter) {
            var gridBottom = gridInverterBubble.y + gridInverterBubble.height
            list.push({ "points": [Qt.point(hubX, gridBottom), Qt.point(hubX, loadsY)],
                        "len": loadsY - gridBottom, "balls": 2, "s": -1 })
            list.push({ "points": [Qt.point(acOutConnector, loadsY), Qt.point(acLoadsBubble.x, loadsY)],
                        "len": acLoadsBubble.x - acOutConnector, "balls": 3, "s": -1 })
        }
        if (acFlow !== 0 && (mpptCharging || batteryFlow !== 0)) {
            var d = !mpptCharging && batteryFlow === 1 ? 1 : -1
            list.push({ "points": [Qt.point(convertersJoinPointX, acdcBottom), Qt.point(convertersJoinPointX, convertersJoinPointY)],
                        "len": convertersJoinPointY - acdcBottom, "balls": 2, "s": acFlow * d })
        }
        var mpptRight = mpptIcon.x + mpptIcon.width
        if (hasSolar && mpptCharging)
            list.push({ "points": [Qt.point(mpptRight, convertersJoinPointY), Qt.point(convertersJoinPointX, convertersJoinPointY)],
                        "len": convertersJoinPointX - mpptRight, "balls": 2, "s": -1 })
        if (batteryFlow !== 0) {
            var batteryEnd = batteryIcon.y + 12
            list.push({ "points": [Qt.point(convertersJoinPointX, convertersJoinPointY + 7), Qt.point(convertersJoinPointX, batteryEnd)],
                        "len": batteryEnd - (convertersJoinPointY + 7), "balls": 3, "s": -batteryFlow })
        }
        var acdcCx = acdcIcon.x + acdcIcon.width / 2
        var inY = acInputBubble.y + acInputBubble.height / 2
        var inRight = acInputBubble.x + acInputBubble.width
        if (acInFlow !== 0)
            list.push({ "points": [Qt.point(inRight, inY), Qt.point(acdcCx, inY), Qt.point(acdcCx, acdcIcon.y)],
                        "len": Math.abs(acdcCx - (inRight + 16)) + Math.abs(acdcIcon.y - inY), "balls": 6, "s": -acInFlow })
        if (hasSolar && mpptCharging) {
            var pX = panelsBubble.x + panelsBubble.width / 2
            var mY = mpptIcon.y + mpptIcon.height / 2
            list.push({ "points": [Qt.point(pX, panelsBubble.y), Qt.point(pX, mY), Qt.point(mpptIcon.x, mY)],
                        "len": (mY - panelsBubble.y) + (mpptIcon.x - pX), "balls": 3, "s": -1 })
        }
        return list
    }

    function backgroundLines() {
        var list = []
        var hubX = acOutHubBubble.x + acOutHubBubble.width / 2
        var loadsY = acLoadsBubble.y + acLoadsBubble.height / 2
        var outStart = centerAnchor + acdcIcon.width / 2
        list.push([Qt.point(outStart, acOutY), Qt.point(hasGridInverter ? acOutHubBubble.x : acOutBubble.x, acOutY)])
        if (hasGridInverter) {
            list.push([Qt.point(hubX, acOutHubBubble.y), Qt.point(hubX, loadsY)])
            list.push([Qt.point(hubX, gridInverterBubble.y + gridInverterBubble.height), Qt.point(hubX, loadsY)])
            list.push([Qt.point(acOutConnector, loadsY), Qt.point(acLoadsBubble.x, loadsY)])
        }
        list.push([Qt.point(width / 2, acdcIcon.y + acdcIcon.height), Qt.point(width / 2, convertersJoinPointY)])
        if (hasSolar)
            list.push([Qt.point(mpptIcon.x + mpptIcon.width, convertersJoinPointY), Qt.point(convertersJoinPointX, convertersJoinPointY)])
        var acdcCx = acdcIcon.x + acdcIcon.width / 2
        var inY = acInputBubble.y + acInputBubble.height / 2
        list.push([Qt.point(acInputBubble.x + acInputBubble.width, inY), Qt.point(acdcCx, inY), Qt.point(acdcCx, acdcIcon.y)])
        if (hasSolar) {
            var pX = panelsBubble.x + panelsBubble.width / 2
            var mY = mpptIcon.y + mpptIcon.height / 2
            list.push([Qt.point(pX, panelsBubble.y), Qt.point(pX, mY), Qt.point(mpptIcon.x, mY)])
        }
        list.push([Qt.point(convertersJoinPointX, convertersJoinPointY), Qt.point(convertersJoinPointX, batteryIcon.y + 12)])
        return list
    }

    function _path(ctx, points) {
        ctx.beginPath()
        ctx.moveTo(points[0].x, points[0].y)
        for (var i = 1; i < points.length; ++i)
            ctx.lineTo(points[i].x, points[i].y)
        ctx.stroke()
    }

    // Bound to everything the lines hang from: a bubble that moves or a
    // flow that appears repaints them, nothing else does.
    readonly property var _lines: backgroundLines()
    on_LinesChanged: canvas.requestPaint()

    function _paint(ctx) {
        ctx.clearRect(0, 0, canvas.width, canvas.height)
        ctx.globalCompositeOperation = "copy"
        ctx.lineWidth = 7
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.strokeStyle = lineColor
        for (var i = 0; i < _lines.length; ++i)
            _path(ctx, _lines[i])
    }

    // A pass of 1.8 s in 30 steps of 60 ms, each about a pixel on the usual
    // line; every line moves its dots one spacing a pass.
    FlowCoordinator {
        id: flowClock
        objectName: "flowClock"
        dotSpacing: 30
        speed: 30 / 1.8
        running: root.animate && sight.seen
    }

    InSight {
        id: sight
        item: root
    }

    InverterInfoDialogs {
        id: dialogs
    }

    Image {
        id: inverterIcon
        objectName: "inverterIcon"
        source: "qrc:/theme/widget_inverter_qf.svg"
        width: Math.min(180, 0.4 * root.width)
        height: width * 72.181229 / 56.402832
        sourceSize.width: width
        x: (root.width - width) / 2
        y: 48
        fillMode: Image.PreserveAspectFit
    }

    BubbleValue {
        id: acInputBubble
        objectName: "acInputBubble"
        width: 90
        x: inverterIcon.x - 16 - width
        y: acdcIcon.y - 60 - height
        icon: "qrc:/theme/ic_ac_power.svg"
        text: root._live && root._live.acIn1Power.value !== undefined
              ? Utils.scaleValueToText(root._live.acIn1Power.value, root._live.acIn1Power.unit) : ""
        showRightConnector: true
        rightDotOpacity: root.pos * root.acInFlow
        showSubTexts: true
        subTextArray: root._phaseTexts("acIn1L")
    }
    BubbleValue {
        id: panelsBubble
        objectName: "panelsBubble"
        visible: root.hasSolar
        width: 90
        x: inverterIcon.x - 16 - width
        y: mpptIcon.y + mpptIcon.height / 2 + 24
        icon: "qrc:/theme/ic_panel_power.svg"
        text: root._live ? root._text(root._live.pvPower) : ""
        showTopConnector: true
        topDotOpacity: root.mpptCharging ? root.pos : 0
        showSubTexts: root._trackers > 1
        subTextArray: root._panelRows
    }
    BubbleValue {
        id: gridInverterBubble
        objectName: "gridInverterBubble"
        visible: root.hasGridInverter
        width: 70
        x: root.acOutConnector - width / 2
        y: inverterIcon.y - 8 - height
        icon: "qrc:/theme/ic_panel_generic.svg"
        showBottomConnector: true
        bottomDotOpacity: root.pos
        IconFont {
            name: "info"
            size: 18
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 16
        }
        MouseArea {
            anchors.fill: parent
            onClicked: dialogs.openGridInverter()
        }
    }
    BubbleValue {
        id: acOutBubble
        objectName: "acOutBubble"
        visible: !root.hasGridInverter
        width: 90
        x: inverterIcon.x + inverterIcon.width + 16
        y: root.acOutY - height / 2
        icon: "qrc:/theme/ic_output.svg"
        text: Utils.scaleValueToText(root.acOutputTotal, "W")
        showLeftConnector: true
        leftDotOpacity: -root.pos
        showSubTexts: true
        subTextArray: root._phaseTexts("acOutL")
    }
    BubbleValue {
        id: acOutHubBubble
        objectName: "acOutHubBubble"
        visible: root.hasGridInverter
        width: 90
        x: gridInverterBubble.x + gridInverterBubble.width / 2 - width / 2
        y: root.acOutY - height / 2
        icon: "qrc:/theme/ic_inverter_power.svg"
        text: root._live ? root._text(root._live.acOutPower) : ""
        showLeftConnector: true
        showTopConnector: true
        topDotOpacity: root.pos * root.acFlow
        leftDotOpacity: root.pos * -root.acFlow
    }
    BubbleValue {
        id: acLoadsBubble
        objectName: "acLoadsBubble"
        visible: root.hasGridInverter
        width: 52
        x: gridInverterBubble.x + gridInverterBubble.width / 2 + 36
        y: gridInverterBubble.y + gridInverterBubble.height + 16
        icon: "qrc:/theme/ic_output.svg"
        showLeftConnector: true
        leftDotOpacity: -root.pos
        IconFont {
            name: "info"
            size: 18
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 28
        }
        MouseArea {
            anchors.fill: parent
            onClicked: dialogs.openAcLoads()
        }
    }

    Canvas {
        id: canvas
        objectName: "canvas"
        anchors.fill: parent
        antialiasing: true
        onPaint: root._paint(getContext("2d"))
    }

    Repeater {
        objectName: "flowLines"
        model: root.flows()
        delegate: FlowDots {
            required property var modelData
            coordinator: flowClock
            color: root.activeLineColor
            points: modelData.points
            dotSpacing: Math.abs(modelData.len) / modelData.balls
            dir: modelData.s
            active: true
        }
    }

    // The symbols stand on squares of the pane's colour that hide the lines
    // under them.
    Rectangle {
        id: acdcIcon
        objectName: "acdcIcon"
        color: VStyle.primaryColor
        width: root.iconsWidth
        height: width
        x: inverterIcon.x + (inverterIcon.width - width) / 2
        y: root.acOutY - height / 2
        Image {
            anchors.fill: parent
            source: "qrc:/theme/ic_dcac_converter.svg"
            sourceSize.width: width
        }
    }
    Rectangle {
        id: mpptIcon
        objectName: "mpptIcon"
        readonly property bool plural: root._items !== null && root._trackers > 1
        visible: root.hasSolar
        color: VStyle.primaryColor
        width: root.iconsWidth
        height: width * 45.12 / (plural ? 42.96 : 43.92)
        x: inverterIcon.x + 0.25 * width
        y: root.convertersJoinPointY - height / 2
        Image {
            anchors.fill: parent
            source: mpptIcon.plural ? "qrc:/theme/ic_mppt_symbol_plural.svg" : "qrc:/theme/ic_mppt_symbol_singular.svg"
            sourceSize.width: width
        }
    }

    Image {
        id: batteryIcon
        objectName: "batteryIcon"
        visible: !batterySocIcon.visible
        source: "qrc:/theme/ic_kpl_battery_bulk.svg"
        height: 80
        sourceSize.height: 80
        fillMode: Image.PreserveAspectFit
        anchors.horizontalCenter: parent.horizontalCenter
        y: inverterIcon.y + inverterIcon.height + 16
    }
    BatterySocIcon {
        id: batterySocIcon
        objectName: "batterySocIcon"
        visible: root._live !== null && root._live.soc.valid
        soc: visible ? Number(root._live.soc.value) : 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: batteryIcon.y
    }
    InverterBatteryReadings {
        id: batteryColumn
        objectName: "batteryColumn"
        live: root._live
        anchors.horizontalCenter: parent.horizontalCenter
        y: batteryIcon.y + batteryIcon.height
    }
    SystemStateWidget {
        objectName: "sysState"
        width: root.width
        anchors.horizontalCenter: parent.horizontalCenter
        y: batteryColumn.y + batteryColumn.height + 16
    }
}

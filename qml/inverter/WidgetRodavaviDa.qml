import QtQuick
import qml
import "InverterFlow.js" as Flow

// The animated overview of a QF unit: the unit with its AC/DC, DC/DC and
// solar converters, the AC input, panels and AC output around it (or, with
// a PV inverter on the output, the hub, the PV inverter and the loads), the
// battery and the charge state below. Dots on the faint lines show where
// energy flows. It reads the page's items by name and writes nothing; taps
// on the disabled solar charger and the open input relay go to the page.
Item {
    id: root

    property string activeLineColor: "white"
    property string lineColor: "rgba(255, 255, 255, 0.2)"
    property bool animate: true
    readonly property alias _gridInverterDialog: dialogs.gridInverterDialog
    readonly property alias _acLoadsDialog: dialogs.acLoadsDialog

    signal mpptDisabledClicked
    signal acInputDisconnectedClicked

    // The page's item set, found by name; null until the page has made it.
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property var _live: _items ? _items.live_data : null

    readonly property bool hasGridInverter: _live !== null && _live.pvInverterAvailable.valid
                                            && !!_live.pvInverterAvailable.value
    readonly property bool hasAcInput: _items !== null && _items.capabilities.isInverterCharger.value === true
    readonly property bool mpptCharging: _live !== null && Number(_live.pvPower.value) > 1
    readonly property bool hasSolar: _live !== null && _live.nrOfTrackers.valid && Number(_live.nrOfTrackers.value) >= 1
    readonly property int batteryFlow: _live ? Flow.flowSign(_live.batteryCurrent.value, 0) : 0
    readonly property int acOutput2: _live ? Flow.secondOutput(_live.activeInput.value, _live.acInput1Power.value) : 0
    readonly property int acOutputTotal: _live ? Flow.wholeWatts(Number(_live.acOutPower.value) + acOutput2) : 0
    readonly property int acFlow: Flow.flowSign(acOutputTotal, 0)
    readonly property int acInFlow: _live ? Flow.flowSign(_live.acInput1Power.value, 10) : 0
    readonly property bool isActiveInputDisconnected: hasAcInput && _live !== null && _live.activeInput.valid
                                                      && Number(_live.activeInput.value) === 240
    property bool hasEnableSolarCharger: _items !== null && _items.solar_settings.enableSolarCharger !== undefined
                                         && _items.solar_settings.enableSolarCharger.valid
    readonly property bool solarChargerOff: hasEnableSolarCharger
                                            && Number(_items.solar_settings.enableSolarCharger.value) === 0
    readonly property bool showPvInverterData: _items !== null && _items.ess_settings.essMode !== undefined
                                               && Number(_items.ess_settings.essMode.value) === 4
                                               && _items.isMqttConnection === true
    readonly property int _trackers: _live && _live.nrOfTrackers.valid ? Number(_live.nrOfTrackers.value) : 0

    // Geometry: everything hangs from the unit picture, whose width follows
    // the widget's up to 180.
    readonly property real unitWidth: Math.min(180, 0.4 * width)
    readonly property real unitHeight: unitWidth * 72.181229 / 56.402832
    readonly property real unitX: (width - unitWidth) / 2
    readonly property real unitTop: 48
    readonly property real a: 0.2 * unitWidth
    readonly property real acOutY: unitTop + 0.3 * unitHeight
    readonly property real centerAnchor: Math.round(width / 2)
    readonly property real acOutConnector: unitX + unitWidth + 16
    readonly property real convertersMidPoint: (acdcIcon.y + dcdcIcon.y + dcdcIcon.height) / 2
    readonly property real cx: width / 2
    readonly property real _loadsY: acLoadsBubble.y + acLoadsBubble.height / 2
    readonly property real _hubX: acOutHubBubble.x + acOutHubBubble.width / 2

    readonly property var subTextArray: {
        var result = []
        if (!_live)
            return result
        for (var i = 1; i <= Math.min(_trackers, 4); ++i) {
            var enabled = _live["pvEnabledTr" + i]
            if (!enabled.valid || !enabled.value)
                continue
            var power = _live["pvPowerTr" + i]
            result.push(power.valid ? power.text : "--")
        }
        return result
    }

    function _repaintAll() {
        bgCanvas.requestPaint()
    }

    function _stroke(ctx, points, width) {
        ctx.lineWidth = width
        ctx.beginPath()
        ctx.moveTo(points[0].x, points[0].y)
        for (var i = 1; i < points.length; ++i)
            ctx.lineTo(points[i].x, points[i].y)
        ctx.stroke()
    }

    // The faint lines, each a path with its width. Bound to everything they
    // hang from: a bubble that moves or a leg that appears paints them
    // again, and nothing else does.
    readonly property var _strokes: _staticStrokes()
    on_StrokesChanged: _repaintAll()
    onLineColorChanged: _repaintAll()

    function _paintStatic(ctx, w, h) {
        ctx.clearRect(0, 0, w, h)
        ctx.globalCompositeOperation = "copy"
        ctx.setLineDash([1, 0])
        ctx.lineJoin = "round"
        ctx.lineCap = "round"
        ctx.strokeStyle = lineColor
        for (var i = 0; i < _strokes.length; ++i)
            _stroke(ctx, _strokes[i].points, _strokes[i].width)
    }

    function _staticStrokes() {
        var strokes = []
        function add(points, width) {
            strokes.push({ "points": points, "width": width })
        }
        var acdcTop = acdcIcon.y
        var acdcBottom = acdcIcon.y + acdcIcon.height
        var acdcCx = acdcIcon.x + acdcIcon.width / 2
        var outEnd = hasGridInverter ? acOutHubBubble.x : acOutBubble.x
        add([Qt.point(centerAnchor + a / 2, acOutY), Qt.point(outEnd, acOutY)], 7)
        if (hasGridInverter) {
            add([Qt.point(_hubX, acOutHubBubble.y), Qt.point(_hubX, _loadsY)], 7)
            add([Qt.point(_hubX, gridInverterBubble.y + gridInverterBubble.height), Qt.point(_hubX, _loadsY)], 7)
            add([Qt.point(acOutConnector, _loadsY), Qt.point(acLoadsBubble.x, _loadsY)], 7)
        }
        add([Qt.point(cx, acdcBottom), Qt.point(cx, dcdcIcon.y)], 7)
        if (hasSolar)
            add([Qt.point(cx, convertersMidPoint), Qt.point(mpptIcon.x + mpptIcon.width, convertersMidPoint)], 7)
        if (hasAcInput) {
            var inX = acInputBubble.x + acInputBubble.width / 2
            var inBottom = acInputBubble.y + acInputBubble.height
            if (isActiveInputDisconnected) {
                // Thinner, and broken where the open relay sits.
                add([Qt.point(inX, inBottom), Qt.point(inX, acdcTop - 8), Qt.point(acInputRelayOpened.x, acdcTop - 8)], 4)
                add([Qt.point(acInputRelayOpened.x + acInputRelayOpened.width, acdcTop - 8),
                     Qt.point(acdcCx, acdcTop - 8), Qt.point(acdcCx, acdcTop)], 4)
            } else {
                add([Qt.point(inX, inBottom), Qt.point(inX, acdcTop - 8), Qt.point(acdcCx, acdcTop - 8),
                     Qt.point(acdcCx, acdcTop)], 7)
            }
        }
        if (hasSolar) {
            var pX = panelsBubble.x + panelsBubble.width / 2
            var mY = mpptIcon.y + mpptIcon.height / 2
            add([Qt.point(pX, panelsBubble.y), Qt.point(pX, mY), Qt.point(mpptIcon.x, mY)], 7)
        }
        var dcdcCx = dcdcIcon.x + dcdcIcon.width / 2
        add([Qt.point(dcdcCx, dcdcIcon.y + dcdcIcon.height), Qt.point(dcdcCx, batteryIcon.y + 12)], 7)
        return strokes
    }

    Component.onCompleted: _repaintAll()
    onWidthChanged: _repaintAll()
    onVisibleChanged: {
        if (visible)
            _repaintAll()
    }

    FlowCoordinator {
        id: flowClock
        objectName: "flowClock"
        speed: 20
        dotSpacing: 30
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
        x: root.unitX
        y: root.unitTop
        width: root.unitWidth
        height: root.unitHeight
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
    }

    BubbleValue {
        id: acInputBubble
        objectName: "acInputBubble"
        visible: root.hasAcInput
        width: 90
        x: root.unitX - 8 - width
        y: acdcIcon.y - 32 - height
        icon: "qrc:/theme/ic_ac_power.svg"
        text: root._live ? root._live.acInput1Power.text : ""
        showBottomConnector: true
        bottomDotOpacity: flowClock.phase * root.acInFlow
    }
    BubbleValue {
        id: panelsBubble
        objectName: "panelsBubble"
        visible: root.hasSolar
        width: 90
        x: root.unitX - 8 - width
        y: mpptIcon.y + mpptIcon.height / 2 + 24
        icon: "qrc:/theme/ic_panel_power.svg"
        text: !root._live ? "" : root.showPvInverterData ? root._live.pviPower.text : root._live.pvPower.text
        showTopConnector: true
        topDotOpacity: root.mpptCharging ? flowClock.phase : 0
        subTextArray: root.subTextArray
        showSubTexts: root._trackers > 1
    }
    BubbleValue {
        id: gridInverterBubble
        objectName: "gridInverterBubble"
        visible: root.hasGridInverter
        width: 70
        x: root.acOutConnector - width / 2
        y: root.unitTop - 8 - height
        icon: "qrc:/theme/ic_panel_generic.svg"
        showBottomConnector: true
        bottomDotOpacity: flowClock.phase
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
        x: root.unitX + root.unitWidth + 8
        y: root.acOutY - height / 2
        icon: "qrc:/theme/ic_output.svg"
        text: root.acOutputTotal + "W"
        showLeftConnector: true
        leftDotOpacity: -flowClock.phase
    }
    BubbleValue {
        id: acOutHubBubble
        objectName: "acOutHubBubble"
        visible: root.hasGridInverter
        width: 90
        x: root.acOutConnector - width / 2
        y: root.acOutY - height / 2
        icon: "qrc:/theme/ic_inverter_power.svg"
        text: root._live ? root._live.acOutPower.text : ""
        showLeftConnector: true
        showTopConnector: true
        topDotOpacity: flowClock.phase * root.acFlow
        leftDotOpacity: flowClock.phase * -root.acFlow
    }
    BubbleValue {
        id: acLoadsBubble
        objectName: "acLoadsBubble"
        visible: root.hasGridInverter
        width: 52
        x: root.acOutConnector + 36
        y: gridInverterBubble.y + gridInverterBubble.height + 16
        icon: "qrc:/theme/ic_output.svg"
        showLeftConnector: true
        leftDotOpacity: -flowClock.phase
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
        id: bgCanvas
        objectName: "bgCanvas"
        anchors.fill: parent
        antialiasing: false
        onPaint: root._paintStatic(getContext("2d"), width, height)
    }

    Repeater {
        id: flowLines
        objectName: "flowLines"
        model: [
            { "points": [Qt.point(acOutHubBubble.x, root.acOutY), Qt.point(root.centerAnchor + root.a / 2, root.acOutY)],
              "active": root.hasGridInverter && root.acFlow !== 0, "dir": root.acFlow },
            { "points": [Qt.point(root._hubX, root._loadsY), Qt.point(root._hubX, acOutHubBubble.y)],
              "active": root.hasGridInverter && root.acFlow !== 0, "dir": root.acFlow },
            { "points": [Qt.point(acOutBubble.x, root.acOutY), Qt.point(root.centerAnchor + root.a / 2, root.acOutY)],
              "active": !root.hasGridInverter && root.acFlow !== 0, "dir": root.acFlow },
            { "points": [Qt.point(root._hubX, gridInverterBubble.y + gridInverterBubble.height), Qt.point(root._hubX, root._loadsY)],
              "active": root.hasGridInverter, "dir": -1 },
            { "points": [Qt.point(root.acOutConnector, root._loadsY), Qt.point(acLoadsBubble.x, root._loadsY)],
              "active": root.hasGridInverter, "dir": -1 },
            { "points": [Qt.point(root.cx, acdcIcon.y + acdcIcon.height - 15), Qt.point(root.cx, root.convertersMidPoint)],
              "active": root.acFlow !== 0 && (root.mpptCharging || root.batteryFlow !== 0), "dir": root.acFlow },
            { "points": [Qt.point(root.cx, dcdcIcon.y + 15), Qt.point(root.cx, root.convertersMidPoint)],
              "active": root.batteryFlow !== 0, "dir": root.batteryFlow },
            { "points": [Qt.point(root.cx, root.convertersMidPoint),
                         Qt.point(mpptIcon.x + mpptIcon.width - 7, root.convertersMidPoint)],
              "active": root.hasSolar && root.mpptCharging, "dir": 1 },
            { "points": [Qt.point(dcdcIcon.x + dcdcIcon.width / 2, batteryIcon.y + 12),
                         Qt.point(dcdcIcon.x + dcdcIcon.width / 2, dcdcIcon.y + dcdcIcon.height - 7)],
              "active": root.batteryFlow !== 0, "dir": root.batteryFlow },
            { "points": [Qt.point(acInputBubble.x + acInputBubble.width / 2, acInputBubble.y + acInputBubble.height),
                         Qt.point(acInputBubble.x + acInputBubble.width / 2, acdcIcon.y - 8),
                         Qt.point(acdcIcon.x + acdcIcon.width / 2, acdcIcon.y - 8),
                         Qt.point(acdcIcon.x + acdcIcon.width / 2, acdcIcon.y + 12)],
              "active": root.hasAcInput && root.acInFlow !== 0 && !root.isActiveInputDisconnected, "dir": -root.acInFlow },
            { "points": [Qt.point(panelsBubble.x + panelsBubble.width / 2, panelsBubble.y),
                         Qt.point(panelsBubble.x + panelsBubble.width / 2, mpptIcon.y + mpptIcon.height / 2),
                         Qt.point(mpptIcon.x + 7, mpptIcon.y + mpptIcon.height / 2)],
              "active": root.hasSolar && root.mpptCharging, "dir": -1 }
        ]
        delegate: FlowDots {
            required property var modelData
            coordinator: flowClock
            color: root.activeLineColor
            points: modelData.points
            active: modelData.active
            dir: modelData.dir
        }
    }

    Image {
        id: acInputRelayOpened
        objectName: "acInputRelayOpened"
        visible: root.isActiveInputDisconnected
        source: "qrc:/theme/ic_opened_relay_box.svg"
        opacity: 0.2
        width: root.a
        height: root.a
        sourceSize.width: width
        x: root.unitX + root.a / 2
        y: acdcIcon.y - height / 2 - 8
        MouseArea {
            anchors.fill: parent
            onClicked: root.acInputDisconnectedClicked()
        }
    }

    // The converter symbols stand on opaque squares that hide the line ends
    // under them, so the dots seem to come out of the symbols.
    Rectangle {
        id: acdcIcon
        objectName: "acdcIcon"
        color: VStyle.devicePaneColor
        width: root.a
        height: root.a
        x: inverterIcon.x + (inverterIcon.width - width) / 2
        y: root.acOutY - height / 2
        Image {
            anchors.fill: parent
            source: "qrc:/theme/ic_dcac_converter.svg"
            sourceSize.width: width
        }
    }
    Rectangle {
        id: dcdcIcon
        objectName: "dcdcIcon"
        color: VStyle.devicePaneColor
        width: root.a
        height: root.a
        x: inverterIcon.x + (inverterIcon.width - width) / 2
        y: inverterIcon.y + inverterIcon.height - 0.15 * inverterIcon.height - height
        Image {
            anchors.fill: parent
            source: "qrc:/theme/ic_dcdc_converter.svg"
            sourceSize.width: width
        }
    }
    Rectangle {
        id: mpptIcon
        objectName: "mpptIcon"
        readonly property bool plural: root._trackers > 1
        visible: root.hasSolar
        color: VStyle.devicePaneColor
        width: root.a
        height: root.a * (plural ? 1.05 : 1.03)
        x: root.unitX + root.a / 2
        y: root.convertersMidPoint - height / 2
        opacity: root.solarChargerOff ? 0.25 : 1.0
        Image {
            anchors.fill: parent
            source: mpptIcon.plural ? "qrc:/theme/ic_mppt_symbol_plural.svg" : "qrc:/theme/ic_mppt_symbol_singular.svg"
            sourceSize.width: width
        }
    }
    VBadge {
        id: mpptDisabledBadge
        objectName: "mpptDisabledBadge"
        visible: root.hasSolar && root.solarChargerOff
        anchors.right: undefined
        anchors.top: undefined
        color: "white"
        iconColor: VStyle.primaryColor
        opacity: 0.7
        width: 0.45 * mpptIcon.width
        height: width
        x: mpptIcon.x + mpptIcon.width - width / 4
        y: mpptIcon.y + width / 4 - height
    }
    MouseArea {
        id: mpptDisabledMouseArea
        objectName: "mpptDisabledMouseArea"
        enabled: mpptDisabledBadge.visible
        x: mpptIcon.x
        y: mpptDisabledBadge.y
        width: mpptDisabledBadge.x + mpptDisabledBadge.width - mpptIcon.x
        height: mpptIcon.y + mpptIcon.height - mpptDisabledBadge.y
        onClicked: root.mpptDisabledClicked()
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
        id: sysState
        objectName: "sysState"
        width: root.width
        anchors.horizontalCenter: parent.horizontalCenter
        y: batteryColumn.y + batteryColumn.height + 16
    }
}

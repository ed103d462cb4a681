import QtQuick
import qml

// The cellular gateway, the cellular network and the portal, with dotted
// links that travel from the gateway to the network while the modem is
// connected and on to the portal while the last transmission is recent.
// The dots move only while a link is drawn and the widget can be seen (not
// in a minimised window, not on a swipe view's other page): an idle diagram
// is painted once per change, not every frame.
Rectangle {
    id: root

    property bool lteConnected: false
    property bool lteM: true
    property var qpnLastTransmission
    property string lineColor: "white"

    readonly property bool portalLinked: typeof qpnLastTransmission === "number"
                                         && qpnLastTransmission < 960
    readonly property bool animating: lteConnected && sight.seen
    // One cycle of 60 steps; the phase of the dots is step / 60.
    property int step: 0
    readonly property real pos: step / 60

    function getSpacing(length, lineWidth, balls) {
        return (length / (lineWidth + 0.1)) / balls
    }

    color: "transparent"

    onLteConnectedChanged: canvas.requestPaint()
    onPortalLinkedChanged: canvas.requestPaint()
    onLineColorChanged: canvas.requestPaint()
    onWidthChanged: canvas.requestPaint()
    onHeightChanged: canvas.requestPaint()
    Component.onCompleted: canvas.requestPaint()

    InSight {
        id: sight
        item: root
    }

    Timer {
        id: clock
        objectName: "animationClock"
        interval: 30
        repeat: true
        running: root.animating
        onTriggered: {
            root.step = (root.step + 1) % 60
            canvas.requestPaint()
        }
    }

    Image {
        id: gatewayImage
        source: "qrc:/theme/ic_strevin.svg"
        width: 60
        sourceSize.width: 60
        fillMode: Image.PreserveAspectFit
        x: 40
        anchors.bottom: gatewayLabel.top
    }
    VLabel {
        id: gatewayLabel
        text: "Strevin"
        color: VStyle.titleTextColor
        anchors.horizontalCenter: gatewayImage.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
    }

    Image {
        id: networkImage
        source: "qrc:/theme/ic_broadcast_tower.svg"
        width: 60
        sourceSize.width: 60
        fillMode: Image.PreserveAspectFit
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
    }
    VLabel {
        id: networkLabel
        objectName: "networkLabel"
        text: root.lteM ? "LTE-M" : "LTE"
        color: VStyle.titleTextColor
        anchors.horizontalCenter: networkImage.horizontalCenter
        anchors.top: networkImage.bottom
    }

    IconFont {
        id: portalGlyph
        name: "cloud_upload"
        size: 60
        color: "#FFFFFF"
        opacity: 0.7
        anchors.right: parent.right
        anchors.rightMargin: 40
        anchors.bottom: portalLabel.top
    }
    VLabel {
        id: portalLabel
        text: "QPN"
        color: VStyle.titleTextColor
        anchors.horizontalCenter: portalGlyph.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
    }

    Canvas {
        id: canvas

        property int paints: 0

        objectName: "linksCanvas"
        anchors.fill: parent
        antialiasing: true

        function link(ctx, fromX, fromY, toX, toY, length) {
            const s = root.getSpacing(length, 7, 4)
            ctx.lineJoin = "round"
            ctx.lineCap = "round"
            ctx.strokeStyle = root.lineColor
            ctx.lineWidth = 7
            ctx.setLineDash([0.01, s])
            ctx.lineDashOffset = -s * root.pos
            ctx.beginPath()
            ctx.moveTo(fromX, fromY)
            ctx.lineTo(toX, toY)
            ctx.stroke()
        }

        onPaint: {
            ++paints
            const ctx = getContext("2d")
            ctx.reset()
            ctx.clearRect(0, 0, width, height)
            ctx.setLineDash([])
            ctx.lineWidth = 4
            ctx.strokeStyle = "white"
            if (!root.lteConnected)
                return
            link(ctx, gatewayImage.x + gatewayImage.width / 1.7, gatewayImage.y - 0.1 * gatewayImage.height,
                 networkLabel.x - 0.3 * networkLabel.width, networkLabel.y + 0.5 * networkLabel.height,
                 networkImage.x - gatewayImage.x)
            if (root.portalLinked)
                link(ctx, networkLabel.x + 1.3 * networkLabel.width,
                     networkLabel.y + 0.5 * networkLabel.height,
                     portalGlyph.x + portalGlyph.width / 2, portalGlyph.y - 0.1 * portalGlyph.height,
                     portalGlyph.x - networkImage.x)
        }
    }
}

import QtQuick
import qml

// The day chart's waiting animation: a sine wave running sideways over a grey
// base line, with "Loading trends" and cycling dots beneath it.
Item {
    id: root

    anchors.fill: parent

    // The grey base line, and the wave painted once over one period more
    // than the width; moving it sideways, a period at most, is the same
    // picture as painting the sine again at the new phase, and costs no
    // repaint.
    Item {
        id: waveArea

        width: root.width
        height: 120
        anchors.centerIn: parent
        clip: true

        Canvas {
            anchors.fill: parent
            onWidthChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.lineWidth = 1
                ctx.strokeStyle = "gray"
                ctx.beginPath()
                ctx.moveTo(0, height / 2)
                ctx.lineTo(width, height / 2)
                ctx.stroke()
            }
        }

        Canvas {
            id: waveCanvas
            objectName: "waveCanvas"

            property real waveOffset: 0
            property real amplitude: 40
            property real frequency: 0.05
            readonly property real period: 2 * Math.PI / frequency

            // The phase moves the sine left; the canvas goes left as far.
            x: -Math.round((waveOffset % (2 * Math.PI)) / frequency)
            width: waveArea.width + Math.ceil(period) + 1
            height: waveArea.height

            onWidthChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                var w = width
                var h = height
                ctx.clearRect(0, 0, w, h)
                if (waveArea.width <= 0)
                    return
                ctx.lineWidth = 2
                ctx.strokeStyle = VStyle.primaryProfileColor
                ctx.beginPath()
                ctx.moveTo(0, h / 2)
                for (var x = 1; x < w; ++x)
                    ctx.lineTo(x, h / 2 + amplitude * Math.sin(frequency * x))
                ctx.stroke()
            }
        }
    }

    InSight {
        id: sight
        item: root
    }

    Timer {
        objectName: "waveTimer"
        interval: 32
        repeat: true
        running: sight.seen
        onTriggered: waveCanvas.waveOffset += 0.2
    }

    Text {
        id: loadingText
        objectName: "loadingText"
        text: "Loading trends"
        font.pixelSize: 16
        color: "gray"
        horizontalAlignment: Text.AlignHCenter
        anchors.horizontalCenter: waveArea.horizontalCenter
        anchors.top: waveArea.bottom
        anchors.topMargin: 16
    }

    Text {
        id: dots
        objectName: "dots"
        text: ""
        font.pixelSize: 16
        color: "gray"
        anchors.left: loadingText.right
        anchors.leftMargin: 5
        anchors.top: loadingText.top
    }

    // Only while seen: a running animation keeps the window drawing frames.
    SequentialAnimation {
        running: sight.seen
        loops: Animation.Infinite
        PropertyAction { target: dots; property: "text"; value: "." }
        PauseAnimation { duration: 500 }
        PropertyAction { target: dots; property: "text"; value: ".." }
        PauseAnimation { duration: 500 }
        PropertyAction { target: dots; property: "text"; value: "..." }
        PauseAnimation { duration: 500 }
    }
}

import QtQuick
import qml

// The day chart's waiting animation: a sine wave running sideways over a grey
// base line, with "Loading trends" and cycling dots beneath it.
Item {
    id: root

    anchors.fill: parent

    Canvas {
        id: waveCanvas
        objectName: "waveCanvas"

        property real waveOffset: 0
        property real amplitude: 40
        property real frequency: 0.05

        width: root.width
        height: 120
        anchors.centerIn: parent

        onPaint: {
            var ctx = getContext("2d")
            var w = width
            var h = height
            ctx.clearRect(0, 0, w, h)
            ctx.lineWidth = 1
            ctx.strokeStyle = "gray"
            ctx.beginPath()
            ctx.moveTo(0, h / 2)
            ctx.lineTo(w, h / 2)
            ctx.stroke()
            if (w <= 0)
                return
            ctx.lineWidth = 2
            ctx.strokeStyle = VStyle.primaryProfileColor
            ctx.beginPath()
            ctx.moveTo(0, h / 2 + amplitude * Math.sin(waveOffset))
            for (var x = 1; x < w; ++x)
                ctx.lineTo(x, h / 2 + amplitude * Math.sin(frequency * x + waveOffset))
            ctx.stroke()
        }
    }

    Timer {
        objectName: "waveTimer"
        interval: 32
        repeat: true
        running: root.visible
        onTriggered: {
            waveCanvas.waveOffset += 0.2
            waveCanvas.requestPaint()
        }
    }

    Text {
        id: loadingText
        objectName: "loadingText"
        text: "Loading trends"
        font.pixelSize: 16
        color: "gray"
        horizontalAlignment: Text.AlignHCenter
        anchors.horizontalCenter: waveCanvas.horizontalCenter
        anchors.top: waveCanvas.bottom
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

    // Runs for the item's whole life, shown or not.
    SequentialAnimation {
        running: true
        loops: Animation.Infinite
        PropertyAction { target: dots; property: "text"; value: "." }
        PauseAnimation { duration: 500 }
        PropertyAction { target: dots; property: "text"; value: ".." }
        PauseAnimation { duration: 500 }
        PropertyAction { target: dots; property: "text"; value: "..." }
        PauseAnimation { duration: 500 }
    }
}

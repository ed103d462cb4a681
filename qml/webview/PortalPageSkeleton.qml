import QtQuick
import qml

// Grey cards where a portal dashboard or data page will put its content, with
// a band of light sweeping over them, shown while a portal web view waits.
// It comes up only after 300 ms of waiting, so a quick load does not flash
// it, and it stays through a storage write and the reload that follows, so
// the two loads look like one. Sizes follow the portal page's own layouts
// (CSS pixels and QML pixels are both device-independent).
Item {
    id: skeleton

    // Read from the web view; nothing is written back.
    property bool waiting: false
    property bool dataLayout: false
    property bool skeletonEnabled: true
    property bool active: false

    // The owner has been waiting 300 ms without a break.
    property bool placeholderDue: false

    // The portal page switches to its mobile layout below 960 CSS pixels.
    readonly property bool desktop: width >= 960
    readonly property int margin: 10
    readonly property real inner: width - 2 * margin
    readonly property color pageColor: VStyle.isDark() ? "#0a0c0e" : "#e9ecef"
    // A touch darker than the page's own light cards, or the light band
    // would not show on them.
    readonly property color cardColor: VStyle.isDark() ? "#121518" : "#f1f3f5"
    // The layout on show, for whoever needs to tell them apart.
    readonly property string layoutName: (dataLayout ? "data" : "dashboard")
                                         + (desktop ? "Wide" : "Narrow")
    readonly property bool sweeping: sweep.running

    visible: skeletonEnabled && placeholderDue && waiting

    onWaitingChanged: {
        placeholderDue = false
        if (waiting)
            placeholderDelay.restart()
    }
    Component.onCompleted: {
        if (waiting)
            placeholderDelay.restart()
    }

    Timer {
        id: placeholderDelay
        interval: 300
        onTriggered: skeleton.placeholderDue = skeleton.waiting
    }

    component Card: Rectangle {
        radius: 10
        color: skeleton.cardColor
    }
    component Pill: Card {
        width: 44
        height: 44
        radius: 22
    }

    Rectangle {
        anchors.fill: parent
        color: skeleton.pageColor
    }

    // Drawn once into a layer: it is both the cards on screen and the mask
    // of the band.
    Item {
        id: cards
        objectName: "skeletonCards"
        readonly property real c: skeleton.inner

        x: skeleton.margin
        y: skeleton.margin
        width: skeleton.inner
        height: skeleton.height - 2 * skeleton.margin
        clip: true
        layer.enabled: true

        // Dashboard, mobile: status row, energy flow, battery, tiles.
        Column {
            objectName: "dashboardNarrow"
            visible: skeleton.layoutName === objectName
            width: cards.c
            spacing: 11

            Row {
                spacing: 11
                Card { width: 86; height: 88 }
                Card { width: cards.c - 86 - 11; height: 88 }
            }
            Item {
                readonly property real s: 0.315 * cards.c
                width: cards.c
                height: 302
                Card { x: 0; y: 0; width: parent.s; height: 72 }
                Card { x: 0.41 * cards.c; y: 17; width: 0.174 * cards.c; height: 122 }
                Card { x: cards.c - parent.s; y: 0; width: parent.s; height: 72 }
                Card { x: cards.c - parent.s; y: 91; width: parent.s; height: 68 }
                Card { x: 0; y: 174; width: parent.s; height: 73 }
                Card { x: 0.667 * cards.c; y: 194; width: 0.15 * cards.c; height: 79 }
                Card { x: cards.c - parent.s; y: 221; width: parent.s; height: 75 }
            }
            Card { width: cards.c; height: 86 }
            Repeater {
                model: 2
                Row {
                    spacing: 14
                    Card { width: (cards.c - 14) / 2; height: 86 }
                    Card { width: (cards.c - 14) / 2; height: 86 }
                }
            }
            Card { width: cards.c; height: 86 }
            Card { width: cards.c; height: 89 }
        }

        // Dashboard, desktop: status row, then flow and battery beside tiles.
        Column {
            objectName: "dashboardWide"
            visible: skeleton.layoutName === objectName
            width: cards.c
            spacing: 12

            Row {
                spacing: 10
                Card { width: 89; height: 85 }
                Card { width: cards.c - 89 - 10; height: 85 }
            }
            Row {
                id: wideFlowRow
                readonly property real w: 0.232 * cards.c
                readonly property real f: cards.c - w - 30
                readonly property real col: 0.303 * f
                spacing: 30

                Item {
                    width: wideFlowRow.f
                    height: 488
                    Card { x: 0; y: 0; width: wideFlowRow.col; height: 83 }
                    Card { x: 0.432 * wideFlowRow.f; y: 50; width: 0.135 * wideFlowRow.f; height: 122 }
                    Card { x: wideFlowRow.f - wideFlowRow.col; y: 0; width: wideFlowRow.col; height: 83 }
                    Card { x: wideFlowRow.f - wideFlowRow.col; y: 102; width: wideFlowRow.col; height: 123 }
                    Card { x: 0; y: 243; width: wideFlowRow.col; height: 74 }
                    Card { x: 0.673 * wideFlowRow.f; y: 270; width: 0.117 * wideFlowRow.f; height: 79 }
                    Card { x: wideFlowRow.f - wideFlowRow.col; y: 294; width: wideFlowRow.col; height: 82 }
                    Card { x: 0; y: 395; width: wideFlowRow.f; height: 93 }
                }
                Column {
                    spacing: 10
                    Repeater {
                        model: [89, 78, 88, 87, 111, 97]
                        Card { width: wideFlowRow.w; height: modelData }
                    }
                }
            }
        }

        // Data, mobile: toggle and filter, selector, chart, tiles, totals.
        Column {
            objectName: "dataNarrow"
            visible: skeleton.layoutName === objectName
            width: cards.c
            spacing: 11

            Row {
                spacing: 11
                Pill { width: cards.c - 44 - 11 }
                Pill {}
            }
            Card { width: cards.c; height: 45 }
            Card { width: cards.c; height: 401 }
            Row {
                spacing: 11
                Card { width: 0.321 * cards.c; height: 93 }
                Card { width: 0.321 * cards.c; height: 93 }
            }
            Card { width: cards.c; height: 105 }
            Card { width: cards.c; height: 105 }
        }

        // Data, desktop: toggle and selector left, forecast and date right.
        Column {
            objectName: "dataWide"
            visible: skeleton.layoutName === objectName
            width: cards.c
            spacing: 11

            Item {
                width: cards.c
                height: 44
                Row {
                    spacing: 5
                    Pill { width: 210 }
                    Pill { width: 197 }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 7
                    Pill { width: 130 }
                    Pill {}
                    Pill { width: 135 }
                    Pill {}
                }
            }
            Card { width: cards.c; height: 457 }
            Row {
                spacing: 10
                Card { width: 189; height: 91 }
                Card { width: 189; height: 91 }
            }
            Card { width: cards.c; height: 105 }
        }
    }

    // The band lights the cards only: the card layer is its mask. The mask's
    // shader is compiled with the program: a graphical-effects module would
    // load the run-time shader compiler with the device list, which holds a
    // portal view.
    Item {
        id: shimmer
        anchors.fill: cards
        layer.enabled: true
        layer.effect: ShaderEffect {
            property var maskSource: cards
            fragmentShader: "skeletonmask.frag.qsb"
        }

        Rectangle {
            id: band
            width: Math.max(160, 0.35 * shimmer.width)
            height: 2 * shimmer.height
            y: -shimmer.height / 2
            x: -1.5 * width
            rotation: 20
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop {
                    position: 0.5
                    color: Qt.rgba(1, 1, 1, VStyle.isDark() ? 0.07 : 0.9)
                }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }

        // Every running animation redraws each frame: the band moves only
        // where it can be seen, on the view the user looks at.
        SequentialAnimation {
            id: sweep
            running: skeleton.visible && skeleton.active
            loops: Animation.Infinite

            NumberAnimation {
                target: band
                property: "x"
                from: -1.5 * band.width
                to: shimmer.width + 0.5 * band.width
                duration: 1300
                easing.type: Easing.InOutSine
            }
            PauseAnimation {
                duration: 400
            }
        }
    }
}

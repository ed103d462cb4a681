import QtQuick

// A soft shadow under a round parent (a floating button, a badge). Its
// shader is compiled with the program: a graphical-effects module would
// bring the run-time shader compiler into the process (some 7 MiB of
// memory), and a blurred drop shadow would also compile its shader while the
// device list's first frame waits.
Item {
    id: root

    property real offsetY: 4
    property color color: "#60000000"
    // How far the shadow reaches beyond the parent, and how much of it keeps
    // nearly the full colour near the parent's edge.
    readonly property real glowRadius: 8
    readonly property real spread: 0.1
    readonly property real cornerRadius: parent ? parent.radius + glowRadius : glowRadius

    z: -1
    anchors.fill: parent
    anchors.topMargin: offsetY
    anchors.bottomMargin: -offsetY

    ShaderEffect {
        // The corner can be no rounder than half the shorter side allows.
        readonly property real clampedRadius: Math.max(0, Math.min(root.cornerRadius,
            Math.min(root.width, root.height) / 2 + root.glowRadius))
        readonly property real inverseSpread: 1.0 - root.spread

        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        width: parent.width + root.glowRadius * 2 + clampedRadius * 2
        height: parent.height + root.glowRadius * 2 + clampedRadius * 2

        property color color: root.color
        property real relativeSizeX: (inverseSpread * inverseSpread * root.glowRadius + clampedRadius * 2) / width
        property real relativeSizeY: relativeSizeX * (width / height)
        property real spread: root.spread / 2
        fragmentShader: "roundglow.frag.qsb"
    }
}

import QtQuick

// The grey icon of a device that refuses connections. In a file of its own so
// that only such rows make it. The shader is compiled with the program: a
// graphical-effects module would bring the run-time shader compiler into the
// process, some 7 MiB of memory, just for this grey.
Item {
    id: root
    objectName: "greyIcon"

    // The row's icon item; it may be hidden, its pixels are drawn here.
    property Item source

    ShaderEffectSource {
        id: iconPixels
        // The icon as laid out (its aspect kept), at its own size.
        sourceItem: root.source
        visible: false
        smooth: root.source ? root.source.smooth : true
    }

    ShaderEffect {
        anchors.fill: parent
        property var source: iconPixels
        fragmentShader: "greyicon.frag.qsb"
    }
}

// Copied by run_quit_while_loading.sh beside the components it makes. Once
// the window is up, asks for them asynchronously and quits at once, while
// the engine's loader thread is still compiling them and their parts.
import QtQml

QtObject {
    id: probe

    property var loading: []

    property var quit: Timer {
        interval: 500
        running: true
        onTriggered: {
            for (let i = 0; i < 4; ++i)
                probe.loading.push(Qt.createComponent(Qt.resolvedUrl("Whole.qml") + "?copy=" + i,
                                                      Component.Asynchronous))
            const loading = probe.loading.filter(c => c.status === Component.Loading)
            console.warn("PROBE DONE, still loading", loading.length, "of", probe.loading.length)
            Qt.exit(0)
        }
    }
}

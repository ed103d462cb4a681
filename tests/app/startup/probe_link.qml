// Loaded through TAMSELO_QML_PROBE by the running instance of the link test:
// says it is ready (its listener is made before the QML is loaded), prints
// the first link that reaches it and ends the program with 0.
import QtQml

Connections {
    target: UrlHandler

    Component.onCompleted: console.warn("PROBE LINK READY")

    function onUrlReceived(link) {
        console.warn("PROBE LINK", link)
        Qt.exit(0)
    }
}

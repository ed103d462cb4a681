// Loaded through TAMSELO_QML_PROBE by the running instance of the link test:
// prints the first link that reaches it and ends the program with 0.
import QtQml

Connections {
    target: UrlHandler

    function onUrlReceived(link) {
        console.warn("PROBE LINK", link)
        Qt.exit(0)
    }
}

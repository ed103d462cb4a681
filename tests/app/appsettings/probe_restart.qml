// Loaded by the real program through TAMSELO_QML_PROBE at the second start:
// reports the theme and language the program started with.
import QtQml
import QtQuick
import qml

QtObject {
    property var timer: Timer {
        interval: 300
        running: true
        onTriggered: {
            console.warn("PROBE restart: themeMode " + VStyle.themeMode + ", dark " + VStyle.isDark()
                         + ", language " + Translations.selectedLanguage)
            Qt.exit(0)
        }
    }
}

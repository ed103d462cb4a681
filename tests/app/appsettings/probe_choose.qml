// Loaded by the real program through TAMSELO_QML_PROBE: opens the settings
// page from the left panel's entry, chooses Dark, Fahrenheit and German
// through its rows, reports what applied at once and ends the program.
import QtQml
import QtQuick
import qml

QtObject {
    id: probe

    // The unit the store held when the trends were told of the new one.
    property int storedWhenTold: -1
    property var trendsWatch: Connections {
        target: trendsManager
        function onTemperatureUnitChanged() {
            probe.storedWhenTold = TemperatureUnitConverter.getTemperatureUnit()
        }
    }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children
        for (let i = 0; kids && i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }

    function choose(page, rowName, value) {
        const row = find(page, rowName)
        for (let i = 0; i < row.values.count; ++i) {
            if (row.values.get(i).value === value)
                row.currentIndex = i
        }
        row.onAcceptedAction()
    }

    property var timer: Timer {
        interval: 500
        running: true
        onTriggered: {
            const page = probeWindow.pushPage(ProductsHelper.pageUrl("PageSettingsTamseloConnect.qml"))
            if (!page) {
                console.error("PROBE FAIL: no settings page")
                Qt.exit(1)
                return
            }
            probe.choose(page, "themeRow", 2)
            probe.choose(page, "temperatureRow", 1)
            probe.choose(page, "languageRow", "de")
            console.warn("PROBE chosen: title " + page.title + ", trends unit "
                         + trendsManager.temperatureUnit + " after store " + probe.storedWhenTold
                         + ", dark " + VStyle.isDark())
            Qt.exit(0)
        }
    }
}

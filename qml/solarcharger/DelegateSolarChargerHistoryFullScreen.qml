import QtQuick
import qml
import "SolarHistoryCsv.js" as SolarCsv

// One day of the 31-day overview: the day's bar, the scale lines that join
// those of its neighbours, the day of the month and, where a month ends, the
// month's name. The overview raises its scale from `shownYield`.
Item {
    id: root

    property string bindPrefix: ""
    property var items: null
    property real maxYield: 0
    property int day: 0
    // What the list gives its columns: the lines reach over the gap to the
    // next column, and a month badge turns back before the list's edge.
    property real listSpacing: 3
    property real listWidth: 31 * (width + listSpacing)
    // Only every this many days shows its day number (narrow columns).
    property int dayLabelStep: 1
    // The moment the column is made: its date stays the one it had then.
    property double now: Date.now()

    readonly property var _yieldItem: _item("Yield")
    readonly property real yield: _number("Yield")
    readonly property int timeInBulk: _number("TimeInBulk")
    readonly property int timeInAbsorption: _number("TimeInAbsorption")
    readonly property int timeInFloat: _number("TimeInFloat")
    readonly property int totalTime: timeInBulk + timeInAbsorption + timeInFloat
    readonly property real barAreaHeight: Math.max(0, height - 50)
    readonly property real maxHeight: yield > 0 && maxYield > 0 ? barAreaHeight * yield / maxYield : 0
    readonly property bool barShown: {
        var days = items ? items.history.historyAvailableDays : null
        return yield > 0 && days !== null && days.valid && Number(days.value) >= day
    }
    // A bar that is not drawn must not size the scale either, or the bars
    // that are drawn shrink under an empty top.
    readonly property real shownYield: barShown ? yield : 0
    readonly property date columnDate: SolarCsv.dayDate(now, day)
    readonly property bool monthMarker: day === 0 || (day > 5 && SolarCsv.dayDate(now, day - 1).getDate() === 1)
    readonly property alias barArea: barArea
    readonly property alias dayOfMonth: dayOfMonth
    readonly property alias monthBadge: monthBadge

    function _item(field) {
        var history = items ? items.history : null
        return history ? history["historyDay" + day + field] : null
    }
    function _number(field) {
        var item = _item(field)
        return item && item.valid ? Number(item.value) : 0
    }

    width: 16

    SolarChargerHistoryBar {
        id: barArea
        objectName: "barArea"
        width: parent.width
        height: root.barAreaHeight
        visible: root.barShown
        maxHeight: root.maxHeight
        timeInBulk: root.timeInBulk
        timeInAbsorption: root.timeInAbsorption
        timeInFloat: root.timeInFloat
        yieldValid: root._yieldItem !== null && root._yieldItem !== undefined && root._yieldItem.valid
    }

    Rectangle {
        objectName: "topLine"
        y: -1
        width: root.width + root.listSpacing
        height: 1
        opacity: 0.3
        color: VStyle.darkSafeAccent("#ffffff")
    }
    Rectangle {
        objectName: "middleLine"
        y: root.barAreaHeight / 2 - 0.5
        width: root.width + root.listSpacing
        height: 1
        opacity: 0.3
        color: VStyle.darkSafeAccent("#ffffff")
    }
    Rectangle {
        objectName: "baseLine"
        y: root.barAreaHeight + 1
        width: root.width + root.listSpacing
        height: 2
        color: VStyle.darkSafeAccent("#ffffff")
    }

    VLabel {
        id: dayOfMonth
        objectName: "dayOfMonth"
        y: root.barAreaHeight + 9
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14
        lineHeight: 14
        lineHeightMode: Text.FixedHeight
        opacity: 0.4
        color: VStyle.titleTextColor
        text: root.day % root.dayLabelStep === 0 ? root.columnDate.getDate() : ""

        Rectangle {
            objectName: "monthLine"
            visible: root.monthMarker
            width: 1
            height: 42
            opacity: 0.2
            color: VStyle.darkSafeAccent("#ffffff")
        }
        Rectangle {
            id: monthBadge
            objectName: "monthBadge"
            readonly property bool turned: (root.width + root.listSpacing) * root.day + width > root.listWidth
            visible: root.monthMarker
            x: turned ? -width : 1
            y: 42 - height
            width: monthName.implicitWidth + 16
            height: monthName.implicitHeight + 6
            opacity: 0.2
            color: VStyle.darkSafeAccent("#ffffff")
        }
        // Beside the badge, not in it: the badge's faint fill must not fade
        // the name as well.
        VLabel {
            id: monthName
            objectName: "monthName"
            visible: root.monthMarker
            x: monthBadge.x + (monthBadge.width - width) / 2
            y: monthBadge.y + (monthBadge.height - height) / 2
            font.pixelSize: 14
            opacity: 0.9
            color: VStyle.titleTextColor
            // In the interface's language, not the system's; the name alone
            // ("декабрь"), not the form a date takes ("19 декабря").
            text: Qt.locale(Translations.localeName)
                  .standaloneMonthName(root.columnDate.getMonth(), Locale.LongFormat)
        }
    }
}

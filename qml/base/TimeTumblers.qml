import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Two tumblers for a time given as first · 60 + second (hours and minutes,
// or minutes and seconds) between two limits: only the first and the last
// entry of the first list can cut the second list short.
Item {
    id: root

    property real minimumTime: 0
    property real maximumTime: 1440
    property bool isTimeZone: false
    property alias firstLabel: firstLabel.text
    property alias secondLabel: secondLabel.text
    readonly property var hoursModel: getHoursModel()
    property var minutesModel: getMinutesModel(hoursModel.length > 0 ? hoursModel[0] : 0)
    // The selection is held here: a tumbler defers an index set while its
    // model is being replaced or while it has no size, so it only follows.
    property int hourIndex: 0
    property int minuteIndex: 0
    property bool _setting: false
    readonly property int theHour: hourIndex >= 0 && hourIndex < hoursModel.length ? hoursModel[hourIndex] : 0
    readonly property int theMinutes: minuteIndex >= 0 && minuteIndex < minutesModel.length
                                      ? minutesModel[minuteIndex] : 0
    readonly property alias hourTumbler: hourTumbler
    readonly property alias minuteTumbler: minuteTumbler

    function getIndex(model, val) {
        for (var i = 0; i < model.length; ++i) {
            if (model[i] === val)
                return i
        }
        return 0
    }

    function getHoursModel() {
        var list = []
        for (var h = Math.floor(minimumTime / 60); h <= Math.floor(maximumTime / 60); ++h)
            list.push(h)
        return list
    }

    function getMinutesModel(hour) {
        var list = []
        var last = Math.min(59, maximumTime - 60 * hour)
        for (var m = Math.max(0, minimumTime - 60 * hour); m <= last; ++m)
            list.push(m)
        return list
    }

    // The tumbler shows the selection held here again. Not while its model
    // is being replaced: a tumbler given an index then ignores its view's
    // moves from there on, so a flick would show one entry and leave another.
    function _bind(tumbler) {
        tumbler.currentIndex = tumbler === hourTumbler ? Qt.binding(() => root.hourIndex)
                                                       : Qt.binding(() => root.minuteIndex)
    }

    function _rebuildMinutes() {
        var keep = theMinutes
        minutesModel = getMinutesModel(theHour)
        minuteIndex = getIndex(minutesModel, keep)
        _bind(minuteTumbler)
    }

    function _selectHour(index) {
        _setting = true
        hourIndex = index
        _rebuildMinutes()
        _setting = false
    }

    // A tumbler's own move (a key, a flick, a drag or a click that turned
    // it) is taken once it has come to rest; the selection held here is what
    // is read and what the tumbler shows again at the next preset. Changes
    // while the lists are rebuilt are the tumbler following, not the user.
    function _follow(tumbler) {
        if (_setting || tumbler.moving)
            return
        var hours = tumbler === hourTumbler
        if (tumbler.count !== (hours ? hoursModel.length : minutesModel.length))
            return
        var index = tumbler.currentIndex
        if (index < 0 || index === (hours ? hourIndex : minuteIndex))
            return
        if (hours)
            _selectHour(index)
        else
            minuteIndex = index
        // The tumbler's own move may have taken its index off the binding.
        _bind(tumbler)
    }

    function setTime(h, m) {
        _selectHour(getIndex(hoursModel, h))
        _setting = true
        minuteIndex = getIndex(minutesModel, m)
        _setting = false
    }

    function _hourText(h) {
        return isTimeZone && h > 0 ? "+" + h : String(h)
    }

    // One entry on, wrapping at either end of the list.
    function _step(tumbler, step) {
        var hours = tumbler === hourTumbler
        var n = hours ? hoursModel.length : minutesModel.length
        if (n === 0)
            return
        var next = ((hours ? hourIndex : minuteIndex) + step + n) % n
        if (hours)
            _selectHour(next)
        else
            minuteIndex = next
    }

    // The wheel turned up (away from the user) goes back, as Up does; down
    // goes on, as Down does.
    function _wheel(tumbler, wheel) {
        _step(tumbler, wheel.angleDelta.y > 0 ? -1 : 1)
    }

    // Up and Down step the focused tumbler through the selection held here,
    // as the wheel does, rather than through the tumbler's own animation.
    function _key(tumbler, event) {
        if (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)
            return
        _step(tumbler, event.key === Qt.Key_Down ? 1 : -1)
        event.accepted = true
    }

    implicitHeight: 200
    implicitWidth: row.implicitWidth
    onHoursModelChanged: {
        _selectHour(Math.min(hourIndex, hoursModel.length - 1))
        _bind(hourTumbler)
    }

    component Entry: VLabel {
        required property var modelData
        required property int index
        property bool hourEntry: false
        width: hourTumbler.width
        height: 40
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        // The attached object exists only once the tumbler has taken the entry.
        opacity: parent ? 1 - Math.abs(Tumbler.displacement) / (hourTumbler.visibleItemCount / 2) : 1
        text: hourEntry ? root._hourText(modelData) : String(modelData)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        Tumbler {
            id: hourTumbler
            objectName: "hourTumbler"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            model: root.hoursModel
            delegate: Entry {
                hourEntry: true
            }
            currentIndex: root.hourIndex
            onCurrentIndexChanged: root._follow(hourTumbler)
            // A flick by the user ends here.
            onMovingChanged: root._follow(hourTumbler)
            Keys.onPressed: event => root._key(hourTumbler, event)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: wheel => root._wheel(hourTumbler, wheel)
            }
        }

        VLabel {
            id: firstLabel
            text: qsTr("hours")
        }

        Tumbler {
            id: minuteTumbler
            objectName: "minuteTumbler"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            model: root.minutesModel
            delegate: Entry {}
            currentIndex: root.minuteIndex
            onCurrentIndexChanged: root._follow(minuteTumbler)
            onMovingChanged: root._follow(minuteTumbler)
            Keys.onPressed: event => root._key(minuteTumbler, event)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: wheel => root._wheel(minuteTumbler, wheel)
            }
        }

        VLabel {
            id: secondLabel
            text: qsTr("minutes")
        }
    }

    // Frame the selected entry across the row.
    Repeater {
        model: [-1, 1]
        Rectangle {
            required property int modelData
            y: root.height / 2 + modelData * (firstLabel.height / 2 + 5)
            width: row.width
            height: 1
            color: VStyle.dividerLineColor
        }
    }
}

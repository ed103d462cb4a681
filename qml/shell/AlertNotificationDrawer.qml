import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The pull-up list of a device page's alerts. Producers raise and clear
// alerts with alarmCreated and alarmRemoved (one record each, unique by id);
// the drawer keeps cleared alerts until the user has seen them, shows
// unseen ones as cards above its collapsed bar, and opens over the page.
// Nothing is stored: the list lives as long as the page.
Pane {
    id: root

    property string title: qsTr("Alerts")
    property bool showNumberOfAlers: true
    property bool popOnNotificationAdded: false
    property bool clearOnClose: false
    property bool showTime: true
    property alias useSystemToolbarHeight: titleBar.useDefaultToolbarHeight
    property bool replaceExistingNotification: true
    property var linkHandler: linkClickedHandler
    property alias alertsModel: alertsModel
    readonly property int numOfAlarms: alertsModel.count
    property bool animate: true

    readonly property real notificationBarHeight: 60
    readonly property real expandedY: 0
    readonly property real startPosition: _restingPosition(height, numOfAlarms)
    readonly property real collapsedY: startPosition
    readonly property bool opened: y === expandedY
    readonly property bool closed: y === collapsedY
    readonly property bool isCollapsed: closed
    // What the closed drawer covers of the page's bottom: its bar and the
    // cards of unseen alerts above it. A page keeps its last rows above that.
    readonly property real coveredHeight: !visible || !closed || numOfAlarms === 0 ? 0
                                          : notificationBarHeight + (previewList.shown ? previewList.height + 8 : 0)

    signal alarmCreated(var alarm)
    signal alarmRemoved(var alarm)
    signal deepLinkClicked(string link)

    // --- Operations -----------------------------------------------------------

    // Computed from its inputs, not read from startPosition: a handler of a
    // height change may run before that binding has caught up.
    function _restingPosition(drawerHeight, count) {
        return count > 0 ? drawerHeight - notificationBarHeight : drawerHeight
    }

    function open() {
        // An opening wins over a close still pending from an earlier count
        // change.
        closeTimer.stop()
        y = expandedY
    }

    function close() {
        y = collapsedY
    }

    function removeAllNotifications() {
        alertsModel.clear()
    }

    // The time of a raise or a clear, "03:07 PM", with the morning and
    // afternoon texts of the language on screen.
    function _now() {
        return new Date().toLocaleTimeString(Qt.locale(Translations.localeName), "hh:mm AP")
    }

    // Ids compare by type and value ("1" is not 1): a row keeps its id as
    // JSON text, whatever the producer used.
    function _idKey(id) {
        return id === undefined ? "undefined" : JSON.stringify(id)
    }

    function getExistingAlarm(id) {
        const key = _idKey(id)
        for (let i = 0; i < alertsModel.count; ++i) {
            if (alertsModel.get(i).alarmKey === key)
                return i
        }
        return -1
    }

    function _recordText(alarm) {
        try {
            return JSON.stringify(alarm)
        } catch (e) {
            return "{}"
        }
    }

    function _sameActiveEntry(index, alarm) {
        const row = alertsModel.get(index)
        if (row.deletionTime !== "")
            return false
        const name = alarm.name === undefined || alarm.name === null ? "" : String(alarm.name)
        if (row.name !== name)
            return false
        let kept = {}
        try {
            kept = JSON.parse(row.record)
        } catch (e) {
            return false
        }
        return kept.level === alarm.level
    }

    function _raise(alarm) {
        const time = showTime ? _now() : ""
        const existing = getExistingAlarm(alarm.id)
        if (existing !== -1) {
            // Without replacing, only the same active entry is kept: a cleared
            // one comes back, and a new name or level shows the new state.
            if (!replaceExistingNotification && _sameActiveEntry(existing, alarm))
                return
            alertsModel.remove(existing)
        }
        // A list-model role holds one type: the record as given, extra fields
        // included, is kept as text beside the shown fields.
        const row = {
            alarmKey: _idKey(alarm.id),
            name: alarm.name === undefined || alarm.name === null ? "" : String(alarm.name),
            description: alarm.description ? String(alarm.description) : "",
            details: alarm.details ? String(alarm.details) : "",
            advice: alarm.advice ? String(alarm.advice) : "",
            icon: alarm.icon ? String(alarm.icon) : "",
            creationTime: time,
            deletionTime: "",
            acknowledged: opened,
            markedAsRead: false,
            record: _recordText(alarm)
        }
        alertsModel.append(row)
        sortNotificationsByState(true)
        if (popOnNotificationAdded)
            openTimer.start()
    }

    function _clear(alarm) {
        const index = getExistingAlarm(alarm.id)
        if (index === -1)
            return
        alertsModel.setProperty(index, "deletionTime", _now())
        if (alertsModel.get(index).markedAsRead)
            alertsModel.remove(index)
        sortNotificationsByState(true)
    }

    // Stable partition: active rows first, cleared rows after, each group in
    // its previous order.
    function sortNotificationsByState(activeFirst) {
        const count = alertsModel.count
        if (count < 2)
            return
        let index = 0
        let moves = 0
        while (index + moves < count) {
            const cleared = alertsModel.get(index).deletionTime !== ""
            if (cleared === activeFirst) {
                alertsModel.move(index, alertsModel.count - 1, 1)
                ++moves
            } else {
                ++index
            }
        }
    }

    function acknowledgeAll() {
        for (let i = 0; i < alertsModel.count; ++i)
            alertsModel.setProperty(i, "acknowledged", true)
    }

    function setNotificationsAsRead() {
        for (let i = 0; i < alertsModel.count; ++i)
            alertsModel.setProperty(i, "markedAsRead", true)
    }

    function setNotificationsAsNotRead() {
        for (let i = 0; i < alertsModel.count; ++i)
            alertsModel.setProperty(i, "markedAsRead", false)
    }

    function removeReadNotifications() {
        for (let i = alertsModel.count - 1; i >= 0; --i) {
            const row = alertsModel.get(i)
            if (row.markedAsRead && row.deletionTime !== "")
                alertsModel.remove(i)
        }
    }

    // The close button: everything counts as seen and read, and what has
    // cleared goes.
    function closeByButton() {
        acknowledgeAll()
        setNotificationsAsRead()
        removeReadNotifications()
        close()
    }

    function handleRelease(velocity) {
        if (velocity < -4)
            close()
        else if (velocity > 4)
            open()
        else if (y <= height / 2)
            open()
        else
            close()
    }

    // The default link handler: "vuru://" links are the page's to open.
    function linkClickedHandler(link) {
        if (String(link).indexOf("vuru://") !== -1)
            deepLinkClicked(link)
        else
            Utils.openLinkInBrowser(link)
    }

    // The record a row was raised with, extra fields included.
    function alarmAt(index) {
        return index >= 0 && index < alertsModel.count ? JSON.parse(alertsModel.get(index).record)
                                                       : undefined
    }

    onAlarmCreated: (alarm) => _raise(alarm)
    onAlarmRemoved: (alarm) => _clear(alarm)

    onNumOfAlarmsChanged: {
        if ((numOfAlarms > 0 && !opened) || numOfAlarms === 0) {
            if (!closeTimer.running)
                closeTimer.start()
        }
    }

    onOpenedChanged: {
        if (opened) {
            acknowledgeAll()
            setNotificationsAsNotRead()
        }
    }

    // After the change has settled: emptying moves the resting place itself.
    onClosedChanged: {
        if (closed && clearOnClose)
            Qt.callLater(_clearIfClosed)
    }

    function _clearIfClosed() {
        if (closed && clearOnClose)
            removeAllNotifications()
    }

    onHeightChanged: {
        animate = false
        if (!opened)
            y = _restingPosition(height, numOfAlarms)
        animate = true
    }

    // Out of sight from the start, without sliding there.
    Component.onCompleted: {
        animate = false
        y = height
        animate = true
    }

    padding: 0
    Material.background: VStyle.backgroundPrimaryColor
    Material.elevation: 16
    height: VStyle.windowHeight
    width: parent ? parent.width : 0
    visible: numOfAlarms > 0
    focus: !isCollapsed

    // True while the drawer slides to a resting place.
    readonly property bool _sliding: slide.running

    Behavior on y {
        enabled: root.animate && !dragArea.pressed
        NumberAnimation {
            id: slide
            duration: 250
            easing.type: Easing.OutCubic
        }
    }

    ListModel {
        id: alertsModel
    }

    Timer {
        id: closeTimer
        interval: 1
        onTriggered: root.close()
    }

    Timer {
        id: openTimer
        interval: 5
        onTriggered: root.open()
    }

    Connections {
        target: appWindow
        enabled: !root.isCollapsed
        ignoreUnknownSignals: true
        function onBackRequested(event) {
            root.close()
            event.accepted = true
        }
    }

    // Drawn behind the page of the drawer: the cards stand above the bar.
    ListView {
        id: previewList
        objectName: "previewList"
        readonly property bool shown: root.animate && root.closed && _hasUnacknowledged
        readonly property bool _hasUnacknowledged: {
            for (let i = 0; i < alertsModel.count; ++i) {
                const entry = alertsModel.get(i)
                if (!entry.acknowledged && entry.deletionTime === "")
                    return true
            }
            return false
        }
        z: -1
        width: root.width * 0.9
        anchors.horizontalCenter: parent.horizontalCenter
        height: contentHeight
        spacing: 5
        clip: true
        interactive: false
        model: alertsModel
        y: shown ? root.startPosition - root.y - height - 8 : height
        Behavior on y {
            enabled: previewList.y < previewList.height && root.animate
            NumberAnimation { easing.type: Easing.OutCubic }
        }
        delegate: AlertNotificationDrawerItem {
            alert: model
            previewMode: true
            hideAcknowledged: true
            onClicked: root.open()
        }
    }

    VPage {
        id: page
        anchors.fill: parent
        header: Item {}
        background: Rectangle { color: VStyle.backgroundPrimaryColor }

        VToolBar {
            id: titleBar
            objectName: "alertsTitleBar"
            width: parent.width
            title: root.title
            visible: root.y < root.height / 2
            z: 2

            ToolButton {
                objectName: "alertsCloseButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                hoverEnabled: true
                contentItem: IconFont {
                    name: "close"
                    color: VStyle.titleTextColor
                }
                onClicked: root.closeByButton()
            }
        }

        MouseArea {
            id: dragArea
            objectName: "alertsDragArea"
            property real lastY: 0
            property real lastMoveY: 0
            height: root.height
            width: root.opened ? root.width - 48 : root.width
            drag.target: root
            drag.axis: Drag.YAxis
            drag.minimumY: root.expandedY
            drag.maximumY: root.collapsedY
            onPressed: (mouse) => {
                lastY = mouse.y
                lastMoveY = mouse.y
            }
            onPositionChanged: (mouse) => lastMoveY = mouse.y
            onReleased: (mouse) => root.handleRelease(mouse.y - lastMoveY)
            onClicked: root.open()
        }

        Item {
            id: countRow
            objectName: "countRow"
            anchors.top: titleBar.visible ? titleBar.bottom : parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            height: root.showNumberOfAlers || root.closed ? 60 : 0
            visible: root.showNumberOfAlers

            IconFont {
                id: warningIcon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: "warning"
                color: "#d33132"
            }

            VLabel {
                objectName: "countText"
                anchors.left: warningIcon.right
                anchors.leftMargin: 8
                anchors.right: arrowButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("%n Notification(s)", "", root.numOfAlarms)
            }

            ToolButton {
                id: arrowButton
                objectName: "alertsOpenButton"
                width: 40
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.closed
                enabled: root.closed
                contentItem: IconFont {
                    name: "keyboard_arrow_up"
                }
                onClicked: root.open()
            }
        }

        ListView {
            id: fullList
            objectName: "fullList"
            anchors.top: countRow.bottom
            width: parent.width
            height: root.height - countRow.height - (titleBar.visible ? titleBar.height : 0)
            spacing: 5
            clip: true
            visible: !root.isCollapsed
            model: alertsModel
            ScrollBar.vertical: ScrollBar {}
            footer: Item { height: 168; width: 1 }
            delegate: AlertNotificationDrawerItem {
                alert: model
                onLinkClicked: (link) => root.linkHandler(link)
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.settings
import qml

// The device page of the lithium batteries with internal balancers: the
// battery picture with its status and charge/discharge permissions over the
// live values and one tile per cell. In a wide window the values stand in a
// side pane of 360 beside the picture. A second drawer explains the cell
// balance status on request.
DevicePage {
    id: root

    property bool inAlarm: false
    property bool liveDataFetched: items ? items.liveDataReady : false
    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.battery_settings !== undefined ? items : null
    readonly property var _live: _items ? _items.live_data : null
    readonly property alias balancerStatusPanel: balancerDrawer
    // The one release whose trend store can trip the watchdog; clearing the
    // store avoids that but loses the battery's trend history.
    readonly property int trendsClearFirmware: 0x127FF
    readonly property int alarmMask: 0x1408A00

    function _flagsKnown(flags) {
        return flags && flags.valid && flags.value !== undefined && flags.value !== null
    }

    function getBmsFlags() {
        var flags = _live ? _live.bmsFlags : null
        if (!_flagsKnown(flags))
            return "--"
        if (((Number(flags.value) >>> 0) & alarmMask) !== 0) {
            inAlarm = true
            return qsTr("Alarm")
        }
        inAlarm = false
        return qsTr("Ready for use")
    }

    function getChargeDischargeState() {
        var flags = _live ? _live.bmsFlags : null
        if (!_flagsKnown(flags))
            return ""
        var texts = []
        if (!Utils.hasFlag(flags.value, 25))
            texts.push(qsTr("Charging disabled"))
        if (!Utils.hasFlag(flags.value, 26))
            texts.push(qsTr("Discharging disabled"))
        return texts.join(" & ")
    }

    function lastFullChargeText() {
        var item = _live ? _live.timeSinceLastFullCharge : null
        if (!item || !item.valid)
            return qsTr("Unknown")
        return Number(item.value) === 0 ? qsTr("Charged") : Utils.secondsToString(item.value)
    }

    // Asks once per battery, by serial, before the trend store is cleared;
    // the answer is kept and applies to every later opening.
    function _clearTrendsIfNeeded() {
        if (!_items || Number(_items.common.firmwareVersion.value) !== trendsClearFirmware)
            return
        var serial = _items.common.serialNumber.valid ? String(_items.common.serialNumber.value) : ""
        var answer = serial !== "" ? trendsClearAnswers.value(serial, "") : ""
        if (answer === "yes")
            _clearTrends()
        else if (answer !== "no")
            trendsClearDialog.open()
    }
    function _clearTrends() {
        console.log("Sendind clear trends")
        _items.trends.clear.setValue(0xFE)
    }
    function _rememberTrendsAnswer(answer) {
        var serial = _items && _items.common.serialNumber.valid ? String(_items.common.serialNumber.value) : ""
        if (serial !== "")
            trendsClearAnswers.setValue(serial, answer)
    }

    onLiveDataFetchedChanged: {
        if (!liveDataFetched)
            return
        // Once ready, ready for the life of the page: a reconnection does
        // not clear the trends again.
        liveDataFetched = true
        _clearTrendsIfNeeded()
    }

    itemsComponent: ZUdiItemsPramel {
        bindPrefix: root.bindPrefix
    }

    settingsPage: Component {
        PageSettingsPramel {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    Settings {
        id: trendsClearAnswers
        category: "pramelTrendsClear"
    }

    Pane {
        id: livePane
        objectName: "livePane"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        ExpandableDeviceWidget {
            id: statusWidget
            objectName: "statusWidget"
            width: parent.width
            z: 1
            icon: "qrc:/theme/ic_battery_status.svg"
            description: qsTr("Battery status")
            minHeight: 56
            maxHeight: root.large ? livePane.height : 250
            isContractable: false
            expandedTopMargin: height * 0.2

            expandedWidget: Column {
                width: parent ? parent.width : 0
                spacing: 0

                Image {
                    objectName: "statusImage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.large ? 180 : 113
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: width
                    source: root.inAlarm ? "qrc:/theme/ic_pramel_empty.svg" : "qrc:/theme/ic_pramel_charged.svg"
                }
                Item { width: 1; height: 16 }
                VLabel {
                    objectName: "statusText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width * 0.9
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 24
                    color: VStyle.titleTextColor
                    text: root.getBmsFlags()
                }
                Item { width: 1; height: 4 }
                VLabel {
                    objectName: "permissionText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width * 0.9
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    text: root.getChargeDischargeState()
                }
            }
        }

        FlickableLiveData {
            id: portraitFlickable
            objectName: "portraitFlickable"
            anchors.top: statusWidget.bottom
            visible: !root.large
            contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: portraitFlickable.width
                active: root.itemsLoadAllowed && !root.large
                sourceComponent: liveDataValues
            }
        }
    }

    Pane {
        id: landscapePane
        objectName: "landscapePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }

        Flickable {
            anchors.fill: parent
            contentHeight: sideLoader.item ? sideLoader.item.height + 30 : 0
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Loader {
                id: sideLoader
                objectName: "sideValuesLoader"
                width: landscapePane.width
                active: root.itemsLoadAllowed && root.large && VStyle.isLargeScreen
                sourceComponent: liveDataValues
            }
        }
    }

    Component {
        id: liveDataValues

        PramelLiveValues {
            objectName: "liveValues"
            bindPrefix: root.bindPrefix
            items: root._items
            lastFullChargeText: root.lastFullChargeText()
            onMoreInfoClicked: {
                if (root._items)
                    root._items.checkDeviceOffReason(balancerDrawer)
            }
        }
    }

    AlertNotificationDrawer {
        id: balancerDrawer
        objectName: "balancerStatusPanel"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: root.large ? Math.max(360, landscapePane.width) : (parent ? parent.width : 0)
        title: qsTr("Cell balance status")
        showNumberOfAlers: false
        popOnNotificationAdded: true
        clearOnClose: true
        showTime: false
        useSystemToolbarHeight: false
        visible: root.connected && root.items !== null && numOfAlarms > 0
    }

    VMessageDialog {
        id: trendsClearDialog
        objectName: "trendsClearDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Clear trend data?")
        textFormat: Text.RichText
        text: qsTr("This firmware version can restart while the battery stores trend data. Clearing the stored trend data prevents that, but the battery's trend history is lost.<br><br>Clear it now? The answer is remembered for this battery.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            root._rememberTrendsAnswer("yes")
            root._clearTrends()
        }
        onRejected: root._rememberTrendsAnswer("no")
    }
}

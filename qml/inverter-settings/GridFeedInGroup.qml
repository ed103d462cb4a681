import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The grid page's feed-in group: whether the device may feed in, from which
// sources and up to what power, and why it does not while it may. Shown once
// the device has answered for one of its three items.
ItemsGroup {
    id: feedIn

    // The grid page, whose items and two-bit field helpers the rows use.
    property Item gridPage: null
    readonly property var items: gridPage !== null ? gridPage.items : null
    readonly property ZUdiItem config: items !== null ? items.grid_settings.acInFeedInConfiguration : null
    readonly property ZUdiItem powerLimit: items !== null ? items.grid_settings.acInFeedInPowerLimit : null
    readonly property ZUdiItem reason: items !== null ? items.live_data.acIn1NoFeedInReason : null
    readonly property bool feedInAllowed: config !== null && config.valid
                                          && gridPage.decodeTwoBits(config.value, 0) === 1
    readonly property var reasonTexts: [qsTr("The selected grid code does not allow feed-in"),
        qsTr("The relay test is not completed"), qsTr("ESS control prevents feed-in"),
        qsTr("An AUX input prevents feed-in"), qsTr("BMS missing"), qsTr("A user setting prevents feed-in"),
        qsTr("The inverter is switched off"), qsTr("AC input relay open")]
    property int reasonCount: 0

    function _synchronized(item) {
        return item.state === KxQuickItem.Synchronized
    }

    function _onReasonChanged() {
        var word = reason !== null && reason.valid ? Number(reason.value) : 0
        if (!(word > 0)) {
            reasonDialog.close()
            return
        }
        var found = []
        for (var bit = 0; bit < 8; ++bit) {
            if (Utils.hasFlag(word, bit))
                found.push(reasonTexts[bit])
        }
        reasonCount = found.length
        var text = (found.length > 1 ? qsTr("Reasons: ") : qsTr("Reason: ")) + "<ul>"
        for (var i = 0; i < found.length; ++i)
            text += "<li>" + Utils.escapeHtml(found[i]) + "</li>"
        reasonDialog.text = text + "</ul>"
    }

    objectName: "feedInSection"
    headerText: qsTr("Feed-in configuration")
    show: items !== null && items.supportFeedIn === true && (_synchronized(config) || _synchronized(powerLimit)
                                           || _synchronized(reason))

    Connections {
        target: feedIn.reason
        function onValueChanged() {
            feedIn._onReasonChanged()
        }
        function onValidChanged() {
            feedIn._onReasonChanged()
        }
    }

    FieldSwitch {
        group: feedIn
        objectName: "feedInAllowedRow"
        name: qsTr("Feed-in allowed")
        start: 0
        show: feedIn.config !== null && feedIn.config.valid && (field === 1 || field === 2)
    }
    FieldSwitch {
        group: feedIn
        objectName: "acPvFeedInRow"
        name: qsTr("AC-coupled PV - feed-in excess")
        start: 2
    }
    FieldSwitch {
        group: feedIn
        objectName: "dcPvFeedInRow"
        name: qsTr("DC-coupled PV - feed-in excess")
        start: 4
    }
    FieldSwitch {
        group: feedIn
        id: limitRow
        objectName: "limitFeedInRow"
        name: qsTr("Limit system feed-in")
        start: 6
    }
    SettingItemSpinBox {
        readonly property bool limited: limitRow.show && limitRow.field === 1

        objectName: "maxFeedInRow"
        name: qsTr("Maximum feed-in")
        item: feedIn.powerLimit
        show: limited
        enabled: limited
        dialogDescription: ""
        unit: "W"
        decimals: 0
        realStepSize: 1
        realFrom: 0
        realTo: feedIn.items !== null && feedIn.items.live_data.acInMaxFeedInPower.valid ? Number(feedIn.items.live_data.acInMaxFeedInPower.value)
                                                              : 10000
    }
    SettingItem {
        objectName: "feedInNotActiveRow"
        name: qsTr("Feed-in not active")
        acceptMouseEvents: false
        show: feedIn.feedInAllowed && feedIn.reason !== null && feedIn.reason.valid && Number(feedIn.reason.value) > 0

        VButton {
            objectName: "feedInReasonButton"
            text: feedIn.reasonCount > 1 ? qsTr("Check reasons") : qsTr("Check reason")
            Layout.minimumWidth: 80
            Layout.alignment: Qt.AlignLeft
            onClicked: reasonDialog.open()
        }
    }

    VMessageDialog {
        id: reasonDialog

        objectName: "feedInReasonDialog"
        title: qsTr("Feed-in not active")
        standardButtons: Dialog.Ok
    }

    Component.onCompleted: _onReasonChanged()

    // One field of the feed-in configuration word: on is 1, off is 2.
    component FieldSwitch: SettingItemSwitch {
        property Item group: null
        property int start: 0
        readonly property int field: group !== null && group.config !== null && group.config.valid
                                   ? group.gridPage.decodeTwoBits(group.config.value, start) : 0

        function getValueConversion(val) {
            return group.gridPage.decodeTwoBits(val, start)
        }
        function setValueConversion(val) {
            return group.gridPage.setTwoBits(val, start, item)
        }

        item: group !== null ? group.config : null
        uncheckedValue: 2
        show: group !== null && group.feedInAllowed && (field === 1 || field === 2)
    }
}

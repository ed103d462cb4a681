import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the rezur OVA (and, as PageZezurOroDA, of its
// current-limiter variant): the battery voltage and the on/off switch over
// the status rows, one section per disabled output with a row per reason,
// and the pre-alarm. A wide window puts the rows in a 360 side pane.
DevicePage {
    id: root

    // The current-limiter variant: no Ziviru+ output, a replacing drawer,
    // sections that keep their state while hidden.
    property bool isCurrentLimiter: false

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _live: items && items.live_data ? items.live_data : null
    readonly property var _settings: items && items.settings ? items.settings : null
    readonly property var _mode: _settings ? _settings.mode : null
    readonly property bool modeOn: _mode !== null && _mode.valid && Number(_mode.value) === 3
    readonly property bool fuseTypeIsNotSet: _settings !== null && _settings.fuseType.isSynchronized
                                             && (_settings.fuseType.value === undefined
                                                 || _settings.fuseType.value === null
                                                 || Number(_settings.fuseType.value) === 0xFF)
    readonly property bool alertActive: notifications !== null && notifications !== undefined
                                        && notifications.numOfAlarms > 0
    readonly property string productText: isCurrentLimiter ? qsTr("Zezur ORO DA will be turned off.")
                                                           : qsTr("Rezur OVA will be turned off.")
    readonly property string extraText: {
        var all = _settings !== null && _settings.bmsSettings.valid && Utils.hasFlag(_settings.bmsSettings.value, 2)
        if (isCurrentLimiter)
            return all ? qsTr(" Alternator, Charger and Load will be disabled.") : qsTr(" Alternator will be disabled.")
        return all ? qsTr(" Alternator, Ziviru+, Charger and Load will be disabled.")
                   : qsTr(" Alternator and Ziviru+ will be disabled.")
    }

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }
    function _reasonSet(item) {
        return _valid(item) && Number(item.value) !== 0
    }
    function _flag(bit) {
        return _live !== null && _live.bmsFlags.valid && Utils.hasFlag(_live.bmsFlags.value, bit)
    }
    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    // The switch shows the mode item, never a position of its own: again
    // after a write ends or is refused, and after Cancel.
    function syncModeSwitch() {
        if (modeSwitch)
            modeSwitch.checked = modeOn
    }
    function modeSwitchToggled() {
        if (modeOn) {
            sclOnOffDialog.open()
            return
        }
        if (_valid(_mode))
            _mode.setValue(3)
    }

    onFuseTypeIsNotSetChanged: {
        if (fuseTypeIsNotSet)
            fuseTypeDialog.open()
    }
    onModeOnChanged: syncModeSwitch()

    Connections {
        target: root._mode
        function onStateValueChanged() {
            root.syncModeSwitch()
        }
        function onValueChanged() {
            root.syncModeSwitch()
        }
    }

    itemsComponent: root.isCurrentLimiter ? limiterItemsComponent : rezurItemsComponent
    Component {
        id: rezurItemsComponent
        ZUdiItemsRezurOva {
            bindPrefix: root.bindPrefix
            connected: root.connected
        }
    }
    Component {
        id: limiterItemsComponent
        ZUdiItemsZezurOroDA {
            bindPrefix: root.bindPrefix
            connected: root.connected
        }
    }

    settingsPage: root.isCurrentLimiter ? limiterSettingsComponent : rezurSettingsComponent
    Component {
        id: rezurSettingsComponent
        PageSettingsRezurOva {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    Component {
        id: limiterSettingsComponent
        PageSettingsZezurOroDA {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    // On the rezur OVA a raise of a listed entry leaves that entry as it is.
    Binding {
        target: root.notifications
        property: "replaceExistingNotification"
        value: false
        when: !root.isCurrentLimiter && root.notifications !== null && root.notifications !== undefined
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
            id: mainWidgetPane
            objectName: "mainWidgetPane"
            width: parent.width
            z: 1
            maxHeight: root.large ? livePane.height : 320
            minHeight: 56
            isContractable: !root.large
            icon: "qrc:/theme/ic_battery_status.svg"
            description: qsTr("Battery status")
            expandedTopMargin: 0.2 * height
            onIsContractableChanged: {
                if (!isContractable)
                    y = 0
            }

            contractedWidget: IconValueRow {
                objectName: "batteryRow"
                description: qsTr("Battery status")
                source: "qrc:/theme/ic_battery_status.svg"
                item: root._live ? root._live.batteryVoltage : null
                valueFont.pixelSize: 34
                anchors.leftMargin: 16
                anchors.rightMargin: 16
            }

            expandedWidget: Item {
                width: parent ? parent.width : 0
                height: root.large ? 380 : 360

                Column {
                    id: batteryColumn
                    objectName: "batteryColumn"
                    spacing: 10
                    anchors.horizontalCenter: parent.horizontalCenter
                    Image {
                        source: "qrc:/theme/ic_pramel_full.svg"
                        width: 140
                        fillMode: Image.PreserveAspectFit
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    VLabel {
                        id: voltageValueText
                        objectName: "voltageValueText"
                        text: root._live ? root._live.batteryVoltage.text : ""
                        font.pixelSize: 42
                        color: VStyle.titleTextColor
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                }

                Row {
                    objectName: "modeRow"
                    spacing: 16
                    anchors.top: batteryColumn.bottom
                    anchors.topMargin: 16
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root._valid(root._mode)
                    Image {
                        source: "qrc:/theme/ic_mode.svg"
                        width: 24
                        fillMode: Image.PreserveAspectFit
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    VLabel {
                        text: qsTr("Mode")
                        font.pixelSize: 16
                        opacity: 0.7
                        color: VStyle.titleTextColor
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Switch {
                        id: modeSwitch
                        objectName: "modeSwitch"
                        visible: root._valid(root._mode)
                        anchors.verticalCenter: parent.verticalCenter
                        Component.onCompleted: checked = root.modeOn
                        // Only the user's flip: the page's own re-syncs set
                        // `checked` and never come back here.
                        onToggled: root.modeSwitchToggled()
                    }
                    VLabel {
                        objectName: "modeText"
                        text: modeSwitch.checked ? qsTr("On") : qsTr("Off")
                        font.pixelSize: 16
                        opacity: 0.7
                        color: VStyle.titleTextColor
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            Loader {
                objectName: "networkButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                source: root._optional("ButtonDaRaruzNetworking.qml")
            }
        }

        FlickableLiveData {
            id: portraitFlickable
            objectName: "portraitFlickable"
            anchors.top: mainWidgetPane.bottom
            contractableWidget: mainWidgetPane
            contentHeight: (valuesLoader.item ? valuesLoader.item.height + 30 : 0) + (root.alertActive ? 60 : 0)

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: portraitFlickable.width
                active: root.itemsLoadAllowed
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

        Loader {
            objectName: "landscapeLoader"
            width: landscapePane.width
            active: root.itemsLoadAllowed && VStyle.isLargeScreen
            sourceComponent: liveDataValues
        }
    }

    VMessageDialog {
        id: fuseTypeDialog
        objectName: "fuseTypeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        text: qsTr("Charge Current cannot be determined.\nPlease go to settings page and set the fuse type to view Charge Current.")
        standardButtons: Dialog.Ok
    }

    VMessageDialog {
        id: sclOnOffDialog
        objectName: "sclOnOffDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        text: root.productText + root.extraText
        onAccepted: {
            if (root._valid(root._mode))
                root._mode.setValue(4)
            else
                root.syncModeSwitch()
        }
        onRejected: root.syncModeSwitch()
    }

    // One output that is off: a row per reason of its reason word, made only
    // while the section is open and shown.
    component ReasonSection: LiveDataSection {
        id: section
        property var reasonItem: null
        property bool arrowShown: true
        property bool expanded: false
        readonly property int rowCount: reasonRepeater.count

        spacing: 0
        showIcon: arrowShown
        iconName: expanded ? "expand_less" : "expand_more"
        Layout.preferredHeight: expanded && rowCount > 0 ? 34 + 56 * rowCount : 34
        clip: true

        Connections {
            target: section.clickArea
            function onClicked() {
                if (section.arrowShown)
                    section.expanded = !section.expanded
            }
        }
        onRowCountChanged: {
            if (rowCount === 0 && !root.isCurrentLimiter)
                expanded = false
        }

        Repeater {
            id: reasonRepeater
            visible: section.expanded && section.visible
            model: visible && root.items && section.reasonItem && section.reasonItem.valid
                   && section.reasonItem.text !== "" ? section.reasonItem.text.split(",") : 0
            delegate: IconValueRow {
                required property string modelData
                Layout.fillWidth: true
                description: modelData
                source: "qrc:/theme/ic_state.svg"
                text: ""
                visible: section.expanded
            }
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            id: valuesColumn
            objectName: "valuesColumn"
            spacing: 8
            width: parent ? parent.width : 0
            readonly property bool fetched: root.items !== null && root.items.allSettingsFetched

            LiveDataSection {
                objectName: "statusSection"
                description: qsTr("Status")
                IconValueRow {
                    objectName: "ziviruStatusRow"
                    Layout.fillWidth: true
                    visible: !root.isCurrentLimiter
                    description: qsTr("Ziviru+ status")
                    source: "qrc:/theme/ic_state.svg"
                    item: root._live ? root._live.loadState : null
                }
                IconValueRow {
                    objectName: "alternatorVoltageRow"
                    Layout.fillWidth: true
                    description: qsTr("Alternator/Starter voltage")
                    source: "qrc:/theme/ic_starter_battery.svg"
                    item: root._live ? root._live.alternatorVoltage : null
                }
                IconValueRow {
                    objectName: "alternatorCurrentRow"
                    Layout.fillWidth: true
                    visible: valuesColumn.fetched && root._valid(root._live.chargeOffReason)
                             && Number(root._live.chargeOffReason.value) === 0 && !root.fuseTypeIsNotSet
                    description: qsTr("Alternator charge current")
                    source: "qrc:/theme/ic_charge_current.svg"
                    item: root._live ? root._live.loadCurrentPercentage : null
                }
                IconValueRow {
                    objectName: "ziviruVoltageRow"
                    Layout.fillWidth: true
                    visible: !root.isCurrentLimiter && root._live !== null && root._valid(root._live.systemVoltage)
                    description: qsTr("Ziviru+ voltage")
                    source: "qrc:/theme/ic_charge_current.svg"
                    item: root._live ? root._live.systemVoltage : null
                }
            }

            ReasonSection {
                objectName: "alternatorDisabledSection"
                description: qsTr("Alternator disabled")
                visible: valuesColumn.fetched && root._reasonSet(reasonItem)
                reasonItem: root._live ? root._live.chargeOffReason : null
            }
            ReasonSection {
                objectName: "chargerDisabledSection"
                description: qsTr("Charger disabled")
                visible: root._live !== null && root._live.bmsFlags.valid && !root._flag(25)
                arrowShown: valuesColumn.fetched && root._reasonSet(reasonItem)
                reasonItem: root._live ? root._live.allowToChargeOffReason : null
            }
            ReasonSection {
                objectName: "loadDisabledSection"
                description: qsTr("Load disabled")
                visible: root._live !== null && root._live.bmsFlags.valid && !root._flag(26)
                arrowShown: valuesColumn.fetched && root._reasonSet(reasonItem)
                reasonItem: root._live ? root._live.allowToDischargeOffReason : null
            }
            ReasonSection {
                objectName: "systemChargeDisabledSection"
                description: qsTr("Ziviru+ charging disabled ")
                visible: !root.isCurrentLimiter && valuesColumn.fetched && root._reasonSet(reasonItem)
                reasonItem: root._live ? root._live.charge2OffReason : null
            }
            ReasonSection {
                objectName: "sysLoadDisabledSection"
                description: qsTr("Ziviru+ load disabled ")
                visible: !root.isCurrentLimiter && valuesColumn.fetched && root._reasonSet(reasonItem)
                reasonItem: root._live ? root._live.dischargeOffReason : null
            }
            LiveDataSection {
                objectName: "preAlarmSection"
                description: qsTr("Pre-alarm")
                visible: root._flag(27)
            }
        }
    }
}

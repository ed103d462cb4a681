import QtQuick
import QtQuick.Layouts
import qml

// The load output and the relay of an inverter/charger's status column. In
// manual relay mode the relay state is a choice that writes /Relay/0/State;
// closing the list on the entry already shown writes nothing.
ColumnLayout {
    id: root

    property var items: null
    // The HS page folds its sections and sums them up beside the title.
    property bool foldable: false

    readonly property var _caps: items ? items.capabilities : null
    readonly property var _live: items ? items.live_data : null
    readonly property bool _userLoad: _caps !== null && Number(_caps.hasUserLoadSwitch.value) === 1
    readonly property bool _virtualLoad: _caps !== null && Number(_caps.hasVirtualLoadOutput.value) === 1
    readonly property bool manualRelay: items !== null && items.settings_relay.relayMode.valid
                                        && Number(items.settings_relay.relayMode.value) === 2

    function _stateText(item, on, off, invalid) {
        if (!item || !item.valid)
            return invalid
        var v = Number(item.value)
        return v === 1 ? on : v === 0 ? off : invalid
    }

    spacing: 16

    LiveDataSectionGrid {
        objectName: "loadOutputSection"
        Layout.fillWidth: true
        columns: 2
        visible: root._userLoad || root._virtualLoad
        description: root._userLoad ? qsTr("Load output") : qsTr("Virtual load output")

        IconValueGridItem {
            description: qsTr("State")
            source: "qrc:/theme/ic_state.svg"
            text: root._stateText(root._live ? root._live.loadOutputState : null, qsTr("On"), qsTr("Off"), qsTr("Off"))
        }
        IconValueGridItem {
            description: qsTr("Current")
            source: "qrc:/theme/ic_output.svg"
            visible: root._caps !== null && Number(root._caps.hasLoadCurrent.value) === 1
            item: root._live ? root._live.loadOutputCurrent : null
        }
    }

    LiveDataSection {
        id: relaySection
        objectName: "relaySection"
        readonly property string stateText: root._stateText(root._live ? root._live.relayState : null,
                                                            qsTr("Closed"), qsTr("Open"), "--")
        Layout.fillWidth: true
        visible: root._caps !== null && Number(root._caps.hasAlarmRelay.value) === 1
        description: qsTr("Relay")
        sectionBriefText: root.foldable ? stateText : ""

        IconValueRow {
            objectName: "relayStateRow"
            Layout.fillWidth: true
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: !root.manualRelay
            text: relaySection.stateText
        }
        IconValueRowComboBox {
            objectName: "relaySelector"
            Layout.fillWidth: true
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: root.manualRelay
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
            item: root._live ? root._live.relayState : null
        }
    }
}

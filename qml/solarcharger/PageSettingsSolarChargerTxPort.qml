import QtQuick
import qml

// What the charger's TX port does: the light-dimming and virtual-load
// functions are offered once the charger says it has them.
SettingsPage {
    id: root

    property bool hasSolarTimer: items !== null && items.capabilities.hasSolarTimer.value === 1
    property bool hasVirtualLoadOutput: items !== null
                                        && items.capabilities.hasVirtualLoadOutput.value === 1
    readonly property ZUdiItem _mode: items ? items.load_output_settings.loadOperationMode : null
    readonly property bool streetlightEnabled: _mode !== null && _mode.valid
                                               && (Number(_mode.value) & 0x80) !== 0
    readonly property ZUdiItem _function: items ? items.tx_port_settings.txPortFunction : null
    readonly property string _manualLink: Utils.solarChargerManual("streetlight")

    // Each capability extends the list once; it is not asked again.
    function _extend() {
        if (hasSolarTimer) {
            functions.append({
                                 "text": qsTr("Light dimming (pwm normal)"),
                                 "value": 2
                             })
            functions.append({
                                 "text": qsTr("Light dimming (pwm inverted)"),
                                 "value": 3
                             })
            hasSolarTimer = false
        }
        if (hasVirtualLoadOutput) {
            functions.append({
                                 "text": qsTr("Virtual load output"),
                                 "value": 4
                             })
            hasVirtualLoadOutput = false
        }
    }

    title: qsTr("Tx port")

    onHasSolarTimerChanged: _extend()
    onHasVirtualLoadOutputChanged: _extend()
    Component.onCompleted: _extend()

    ItemsGroup {
        footerText: root.streetlightEnabled && root._function !== null && root._function.valid
                    && Number(root._function.value) === 4
                    ? qsTr("Streetlight setting is enabled and will work as an AND function: load output will be on only when both conditions are satisfied. ")
                      + qsTr("<a href=\"%1\">Consult the manual</a> to learn more.").arg(root._manualLink) + "<br><br>" : ""

        SettingItemRadioButtonDialog {
            objectName: "txPortRow"
            name: qsTr("TX port function")
            item: root._function
            values: ListModel {
                id: functions

                ListElement {
                    text: QT_TR_NOOP("Normal communication")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Pulse every 0.01 kWh")
                    value: 1
                }
            }
        }
    }
}

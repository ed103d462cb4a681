import QtQuick
import com.tamselo.kxlib 1.0
import qml

// What the charger's RX port does. A charger that does not measure its load
// current has no load output configuration to offer.
SettingsPage {
    id: root

    readonly property ZUdiItem _loadCurrent: items ? items.capabilities.hasLoadCurrent : null
    readonly property bool hasLoadOutputConfig: _loadCurrent !== null && !!_loadCurrent.value

    function checkLoadOutputConfig() {
        if (!_loadCurrent || !_loadCurrent.isSynchronized)
            return
        if (!hasLoadOutputConfig && functions.count > 1 && functions.get(1).value === 1)
            functions.remove(1)
    }

    title: qsTr("Rx port")

    onHasLoadOutputConfigChanged: checkLoadOutputConfig()
    Component.onCompleted: checkLoadOutputConfig()

    // The capability may arrive synchronised without changing its truth.
    Connections {
        target: root._loadCurrent
        function onStateValueChanged() {
            root.checkLoadOutputConfig()
        }
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "rxPortRow"
            name: qsTr("RX port function")
            item: root.items ? root.items.rx_port_settings.rxPortFunction : null
            values: ListModel {
                id: functions

                ListElement {
                    text: QT_TR_NOOP("Remote on/off")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Load output configuration")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Load output on/off inverted")
                    value: 2
                }
                ListElement {
                    text: QT_TR_NOOP("Load output on/off normal")
                    value: 3
                }
            }
        }
    }
}

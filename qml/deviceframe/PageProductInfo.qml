import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.tamselo.tamselo_connect 1.0
import qml

// One information card per device of the opened device's parent chain,
// the opened device first. Shown in the device page's side panel, or as the
// whole page of devices that have nothing else to show.
VPage {
    id: root

    property bool enableFirmwareUpdate: true
    readonly property bool _portal: bindPrefix.indexOf(".qpn") !== -1
    readonly property bool _debugBuild: typeof PlatformHelper !== "undefined" && PlatformHelper.isDebugBuild === true

    function _cardShown(service) {
        if (service.indexOf(".qpn") !== -1)
            return false
        if (service === bindPrefix)
            return true
        return DevicePages.details(_parentPid(service)).showAsParent === true || _debugBuild
    }

    function _parentPid(service) {
        var item = pidReader.createObject(root, { "bind": service + "/ProductId" })
        var v = item.value
        item.destroy()
        return v
    }

    title: qsTr("Product info")

    Component {
        id: pidReader
        ZUdiItem {}
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        contentHeight: column.height + 16
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            y: 8
            width: flickable.width
            spacing: 8

            Repeater {
                model: ParentDevicesList {
                    serviceName: root.bindPrefix
                    filterPattern: ""
                }
                delegate: CardDeviceInfo {
                    required property string service
                    bindPrefix: service
                    visible: root._cardShown(service)
                    showFirmawareUpdateOption: root.enableFirmwareUpdate
                                               && product.firmwareFileExtension !== undefined
                                               && product.firmwareFileExtension !== ""
                    Layout.fillWidth: true
                }
            }
        }
    }
}

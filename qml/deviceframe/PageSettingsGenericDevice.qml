import QtQuick
import QtQuick.Controls
import qml

// The test applications' settings in the device page's side panel: the tool
// bar's actions and the smart-networking settings. Its own file, so that
// what it opens finds `stackView` here, the side panel it stands in, and not
// the application window's stack.
DeviceSettingsPage {
    id: root

    // Parts of other areas of the program, by file name; absent while the
    // program does not have them.
    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    header: VToolBar {
        ToolButton {
            objectName: "settingsCloseButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root.stackView)
                    root.stackView.safePop()
            }
        }
        Loader {
            objectName: "toolBarActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            source: root._optional("ToolBarActionsSettingsMain.qml")
            onLoaded: item.bindPrefix = Qt.binding(function () {
                return root.bindPrefix
            })
        }
    }

    SubpageItem {
        objectName: "networkingRow"
        name: qsTr("DA.Raruz networking")
        subPage: root._optional("PageSettingsBleNetworking.qml") !== ""
                 ? [root._optional("PageSettingsBleNetworking.qml"), {
                        "bindPrefix": root.bindPrefix,
                        "items": root.items
                    }] : undefined
    }
}

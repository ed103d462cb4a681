import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A settings page with rows in each write state: one still storing, one
// confirmed (check mark), one previewed from a settings file, one disabled,
// under the unsupported-firmware card. Item states come from the test tree.
Rectangle {
    id: root

    readonly property string service: "com.shot.device"

    width: 480
    height: 640
    color: VStyle.settingsPageBackground
    Material.theme: VStyle._dark ? Material.Dark : Material.Light

    function uid(path) {
        return service + path
    }

    Component.onCompleted: {
        TestTree.addService(service)
        TestTree.produce(uid("/Settings/Load"), 1, 4)
        TestTree.produce(uid("/Settings/Charger"), 1, 4)
        TestTree.produce(uid("/Settings/Absorption"), 14.4, 5)
        TestTree.produce(uid("/Settings/Name"), "Boat house", 4)
        TestTree.produce(uid("/Settings/Relay"), 0, 4)
        stack.push(page)
        writes.start()
    }

    // A write to each of the first two rows; only the second is confirmed.
    Timer {
        id: writes
        interval: 500
        onTriggered: {
            TestTree.setState(root.uid("/Settings/Load"), 3)
            TestTree.setState(root.uid("/Settings/Charger"), 3)
            TestTree.setState(root.uid("/Settings/Charger"), 4)
        }
    }

    VStackView {
        id: stack
        anchors.fill: parent
    }

    Component {
        id: page

        SettingsPage {
            title: "Settings"
            firmwareIsSupported: false

            SettingItemSwitch {
                name: "Load output"
                description: "Storing: the write waits for the device"
                item.bind: root.uid("/Settings/Load")
            }
            SettingItemSwitch {
                name: "Charger"
                description: "Confirmed by the device"
                item.bind: root.uid("/Settings/Charger")
            }
            SettingItemText {
                name: "Absorption voltage"
                description: "Previewed from a settings file"
                item.bind: root.uid("/Settings/Absorption")
                text: item.value + "V"
            }
            SettingItemText {
                name: "Custom name"
                item.bind: root.uid("/Settings/Name")
            }
            SettingItemSwitch {
                name: "Relay"
                description: "Disabled"
                enabled: false
                item.bind: root.uid("/Settings/Relay")
            }
            SubpageItem {
                name: "Battery"
                notifications: 1
                value: "Lithium"
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "../js/Utils.js" as Utils

// A device joins, creates or leaves a Bluetooth network of devices that share
// measured values. Membership lives in three items of the device (id, key,
// name); networks made here are kept in the product store so that further
// devices can join them. The key is a secret: it is never shown unless the
// user asks for it and the settings lock allows it, and never logged.
SettingsPage {
    id: root

    title: qsTr("DA.Raruz Networking")

    property string bindPrefix: ""
    readonly property var _net: items !== null && items.ble_networking ? items.ble_networking : null
    readonly property var _lockController: items !== null && items.lockSettingsController
                                           ? items.lockSettingsController : null
    // The known networks with their keys; the product store holds the keys encrypted.
    readonly property var _store: NetworkKeyStore
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    readonly property bool isNetworking: _net !== null && Utils.isValidByteArray(_net.bleNetworkId.value)
                                         && Utils.isValidByteArray(_net.bleNetworkKey.value)
    readonly property string networkId: _net !== null && _net.bleNetworkId.valid
                                        ? Utils.byteArrayAsString(_net.bleNetworkId.value) : ""
    readonly property string networkName: _net !== null && _net.bleNetworkName.valid
                                          ? String(_net.bleNetworkName.value) : ""
    readonly property bool keyLocked: _net !== null && _lockController !== null
                                      && _lockController.settingLocked(_net.bleNetworkKey.bind) === true
    property var availableNetworks: []
    readonly property int inRangeCount: _net !== null && _net.nrOfBleDevicesInRange.valid
                                        ? Number(_net.nrOfBleDevicesInRange.value) || 0 : 0

    readonly property int idBytes: 2
    readonly property int keyBytes: 16

    function _reloadNetworks() {
        availableNetworks = _store ? _store.getNetworks() : []
    }

    // Returns false when nothing was written (a blank name).
    function createNetwork(name) {
        if (_net === null || name.trim() === "")
            return false
        var key = Utils.getRandomByteArray(keyBytes)
        var id = Utils.getRandomByteArray(idBytes)
        while (_store && _store.checkNetworkExists(Utils.byteArrayAsString(id)))
            id = Utils.getRandomByteArray(idBytes)
        // The device takes the network once the key arrives: name and id first.
        _net.bleNetworkName.setValue(name)
        _net.bleNetworkId.setValue(id)
        _net.bleNetworkKey.setValue(key)
        if (_store)
            _store.syncNetwork(Utils.byteArrayAsString(id), Utils.byteArrayAsString(key), name)
        _reloadNetworks()
        joiningDialog.open()
        return true
    }

    // The id and the key as bytes, as the list of stored networks hands them.
    function joinNetwork(netId, netKey, netName) {
        if (_net === null)
            return
        _net.bleNetworkId.setValue(netId)
        _net.bleNetworkKey.setValue(netKey)
        _net.bleNetworkName.setValue(netName)
        joiningDialog.open()
    }

    // The network stays in the store, so the device can join it again.
    function leaveNetwork() {
        if (_net === null)
            return
        _net.bleNetworkId.setValue(Utils.invalidateByteArray(idBytes))
        _net.bleNetworkKey.setValue(Utils.invalidateByteArray(keyBytes))
        _net.bleNetworkName.setValue("")
    }

    function showKey() {
        keyDialog.revealed = false
        keyDialog.open()
    }

    Component.onCompleted: _reloadNetworks()

    Item {
        objectName: "networkCardSlot"
        width: root.width
        // The card sizes itself by its height, not its implicit height.
        implicitHeight: card.height + 8

        CardSettingsNotification {
            id: card
            width: parent.width
            title: qsTr("DA.Raruz Networking")
            imageSource: "qrc:/theme/ic_bledongle.svg"
            image.opacity: 0.83
            description: root.isNetworking
                         ? qsTr("Configured for <b>%1</b>(%2) network").arg(root.networkName).arg(root.networkId)
                         : qsTr("DA.Raruz networking allows all products ")
                           + qsTr("connected to the same network to share data wirelessly.")
            buttons: Flow {
                width: card.width
                x: -8
                FlatButton {
                    objectName: "createButton"
                    text: qsTr("CREATE NETWORK")
                    visible: !root.isNetworking
                    enabled: !root.keyLocked
                    onClicked: createNetworkDialog.open()
                }
                FlatButton {
                    objectName: "joinButton"
                    text: qsTr("JOIN EXISTING")
                    visible: !root.isNetworking && root.availableNetworks.length > 0
                    enabled: !root.keyLocked
                    onClicked: networksDialog.open()
                }
                FlatButton {
                    objectName: "leaveButton"
                    text: qsTr("LEAVE NETWORK")
                    visible: root.isNetworking
                    enabled: !root.keyLocked
                    onClicked: root.leaveNetwork()
                }
            }

            MouseArea {
                x: 16
                y: 16
                width: card.image.width + 32
                height: card.image.height + 32
                pressAndHoldInterval: 5000
                enabled: root.isNetworking
                onPressAndHold: root.showKey()
            }
        }
    }

    VLabel {
        objectName: "keysNotSavedNote"
        x: 8
        width: root.width - 16
        visible: root._store !== null && root._store.keysNotSaved === true
        font.pixelSize: 14
        opacity: 0.5
        wrapMode: Text.Wrap
        text: qsTr("System keychain not available: network keys are not saved")
    }

    VLabel {
        x: 8
        width: root.width - 16
        visible: root._demo && !(root.items && root.items.common
                                 && root.items.common.productId.value === 0xA3A4)
        font.pixelSize: 14
        opacity: 0.5
        wrapMode: Text.Wrap
        text: qsTr("Settings on this page are for demonstration purposes only and will not be used when restoring settings on a real product.")
    }

    VLabel {
        x: 8
        width: root.width - 16
        height: 120
        visible: root.isNetworking && root._net.nrOfTransmittedKxregs.valid
                 && root._net.nrOfReceivedKxregs.valid && root._net.nrOfTransmittedKxregs.value <= 0
                 && root._net.nrOfReceivedKxregs.value <= 0 && !joiningDialog.visible
        font.pixelSize: 14
        opacity: 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: qsTr("Waiting for data. \n\nAdd a Quiltar a Zcm battery monitor or a MPPT solar charger to the same DA.Raruz network to start receiving data.")
    }

    VLabel {
        objectName: "thisDeviceHeader"
        x: 8
        height: 48
        visible: root.isNetworking && root.inRangeCount > 0
        font.pixelSize: 14
        opacity: 0.5
        verticalAlignment: Text.AlignVCenter
        text: qsTr("THIS DEVICE")
    }

    Column {
        objectName: "thisDeviceColumn"
        width: root.width
        spacing: 8
        visible: root.isNetworking
        DelegateDaRaruzNetworkingInRangeProduct {
            id: thisDevice
            objectName: "thisDeviceCard"
            x: 8
            width: parent.width - 16
            items: root.items
            deviceIndex: 0
            // The received battery sensing of a converter applies to its output.
            appliesToOutputBattery: String(product.family).indexOf("Quendo") !== -1
        }
    }

    VLabel {
        objectName: "inRangeHeader"
        x: 8
        height: 48
        visible: root.isNetworking && root.inRangeCount > 0
        font.pixelSize: 14
        opacity: 0.5
        verticalAlignment: Text.AlignVCenter
        text: qsTr("IN RANGE FOR THIS DEVICE")
    }

    // Entry 0 is the device itself, shown above.
    Column {
        objectName: "inRangeColumn"
        width: root.width
        spacing: 8
        visible: root.isNetworking
        Repeater {
            model: root.inRangeCount
            DelegateDaRaruzNetworkingInRangeProduct {
                required property int index
                x: 8
                width: parent.width - 16
                items: root.items
                deviceIndex: index
                showFirstDevice: false
            }
        }
    }

    DialogInputText {
        id: createNetworkDialog
        title: qsTr("Create network")
        preferedWidth: 240
        placeholderText: qsTr("Network name")
        textItem.maximumLength: 30
        onAboutToShow: text = ""
        onAccepted: root.createNetwork(text)
    }

    DialogDaRaruzNetworksList {
        id: networksDialog
        objectName: "networksDialog"
        store: root._store
        onNetworkSelected: (netId, netKey, netName) => root.joinNetwork(netId, netKey, netName)
        // A network may have been removed from the list.
        onClosed: root._reloadNetworks()
    }

    // The key stays masked until the user asks to see it, and only while the
    // settings lock does not cover it.
    VDialog {
        id: keyDialog
        objectName: "keyDialog"
        title: "Network Key"
        standardButtons: Dialog.Ok
        property bool revealed: false
        readonly property string shownText: revealed && !root.keyLocked && root._net !== null
                                            ? Utils.byteArrayAsString(root._net.bleNetworkKey.value)
                                            : "\u2022".repeat(root.keyBytes * 2)
        onClosed: revealed = false
        ColumnLayout {
            VLabel {
                objectName: "keyText"
                text: keyDialog.shownText
                font.family: "monospace"
            }
            FlatButton {
                objectName: "revealButton"
                text: qsTr("SHOW KEY")
                visible: !keyDialog.revealed
                enabled: !root.keyLocked
                onClicked: keyDialog.revealed = true
            }
        }
    }

    VDialog {
        id: joiningDialog
        objectName: "joiningDialog"
        title: qsTr("Network configuration")
        closePolicy: Popup.NoAutoClose
        // No OK while it waits. Not bound to the wait's animation, which
        // starts only once the dialog shows: OK would go away under the keys.
        standardButtons: !finished && (isDemo || !flowing) ? Dialog.NoButton : Dialog.Ok
        property bool finished: false
        property bool isDemo: false
        readonly property bool flowing: root._net !== null
                                        && ((root._net.nrOfReceivedKxregs.valid && root._net.nrOfReceivedKxregs.value > 0)
                                            || (root._net.nrOfTransmittedKxregs.valid && root._net.nrOfTransmittedKxregs.value > 0))
        onAboutToShow: {
            isDemo = root._demo
            // Values already flowing: nothing to wait for.
            finished = flowing
        }
        onClosed: finished = false
        // OK goes while the dialog waits and comes back once it is done:
        // the keys stay in the dialog meanwhile, and go to OK once it is
        // back, so Return answers.
        onStandardButtonsChanged: {
            if (!_shown)
                return
            const ok = standardButton(Dialog.Ok)
            _entryKeys.defaultItem = ok
            if (ok)
                ok.forceActiveFocus(Qt.TabFocusReason)
            else
                forceActiveFocus(Qt.TabFocusReason)
        }

        Image {
            id: waitingImage
            visible: !joiningDialog.finished
            source: "qrc:/theme/ic_bledongle.svg"
            sourceSize.width: 96
            sourceSize.height: 96
            opacity: 0.83
        }
        VLabel {
            visible: joiningDialog.finished
            width: joiningDialog.availableWidth
            wrapMode: Text.Wrap
            font.pixelSize: 14
            text: root._net === null ? ""
                  : root._net.nrOfTransmittedKxregs.value > 0
                    ? qsTr("This device has been successfully configured and is transmitting data.")
                    : root._net.nrOfReceivedKxregs.value > 0
                      ? qsTr("The network has been successfully configured and data is being received.")
                      : root.inRangeCount > 0
                        ? qsTr("The network has been successfully configured and is waiting for data to be shared.")
                        : qsTr("The network is almost complete. \n\nAdd a Quiltar, a Zcm battery monitor or a MPPT solar charger to the same network to start receiving data.")
        }

        SequentialAnimation {
            id: joiningAnimation
            loops: joiningDialog.isDemo ? 3 : 6
            running: (joiningDialog.isDemo && !joiningDialog.finished)
                     || (joiningDialog.visible && !joiningDialog.finished && !joiningDialog.flowing)
            OpacityAnimator { target: waitingImage; from: 0.83; to: 0.32; duration: 500 }
            OpacityAnimator { target: waitingImage; from: 0.32; to: 0.83; duration: 500 }
            onStopped: {
                if (joiningDialog.visible)
                    joiningDialog.finished = true
            }
        }
    }
}

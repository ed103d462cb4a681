import QtQuick
import com.tamselo.kxlib 1.0
import com.tamselo.tamselo_connect 1.0
import qml

// The data side of one opened device: every data item its pages bind,
// grouped, and the two flags the pages wait for (live data ready, all
// settings fetched). Family sets derive from it and add groups whose keys
// say what they count for: "live_data" and/or "setting".
//
// Five names come from the scope of the page that creates it: isDemoProduct,
// product, notifications, itemsLoadAllowed and pageOpenedAt. Each is looked
// up by name and may be absent.
QtObject {
    id: root

    property string bindPrefix: ""
    property bool connected: common.connected.valid ? common.connected.value === 1
                                                      || common.connected.value === true : false
    property bool liveDataReady: false
    property bool allSettingsFetched: false
    property bool settingsFilesSupported: false
    property var settingsGroups: ({})
    property string uniqueId: common.desc2.valid ? common.desc2.text : ""
    // Read for this set: what an earlier page left in the tree is read again
    // first (its group does that), so a name changed meanwhile is not recorded.
    property bool productDetailsFetched: common.productId.valid && _readHere(common.customName)
                                         && _readHere(common.serialNumber)
                                         && _readHere(common.desc2) && connected
    readonly property bool isBluetoothConnection: common.connection.valid
                                                  && String(common.connection.value).indexOf(
                                                      "Bluetooth") !== -1
    readonly property bool isMqttConnection: isMqtt(bindPrefix)
    property ParentDevicesList parentDevices: ParentDevicesList {
        serviceName: root.bindPrefix
        filterPattern: ""
    }
    property Item repeaterParent: Item {}
    property bool bleNetworkCapable: false
    property string bleNetworkPrefix: ""
    property bool bleNetworkSynchronized: false
    property bool isNetworking: Utils.isValidByteArray(ble_networking.bleNetworkId.value)
                                && Utils.isValidByteArray(ble_networking.bleNetworkKey.value)
    // A name the device no longer gives is no name: the set never writes
    // one back by itself.
    property bool memberOfNetwork: isNetworking && ble_networking.bleNetworkName.valid
                                   && !ble_networking.bleNetworkName.isOffline
    property bool isDefaultPin: false
    property var bleIsEnabled: undefined
    property string parentPinCodeService: ""
    property string bleDongleService: ""
    property int bleModeValue: common.bleMode.valid ? Number(common.bleMode.value) : 0
    property bool bleHasChanged: false
    property bool fetchTrends: connected && allSettingsFetched
                               && common.hasTrendsSupport.value === 1
    property bool isQpnGateway: false
    // Made once the set is complete, so that a family set hears of it
    // (onLockSettingsControllerChanged) and can hand it its exceptions or
    // switch the lock off; null until then, and rows treat the device as
    // unlocked.
    property var lockSettingsController: null
    property Component _lockControllerComponent: Component {
        LockSettingsController {
            bindPrefix: root.bindPrefix
            serialNumberZUdiItem: root.common.serialNumber
            connectionTypeZUdiItem: root.common.connection
            bleDongleService: root.bleDongleService
        }
    }

    readonly property bool _isDemo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    // What arrived after the page opened was read for it, whichever of its
    // readers asked first.
    readonly property double _openedAt: typeof pageOpenedAt !== "undefined" ? pageOpenedAt : -1
    readonly property bool _loadParents: typeof itemsLoadAllowed !== "undefined"
                                         && itemsLoadAllowed === true
    // The program's settings manager, trend history and product store, each
    // looked for once by name; absent, the set does without them.
    property var settingsManager: SettingsManager
    property var trendHistory: trendsManager
    property var productStore: ProductDB
    // Network keys go to the product store only through this one, encrypted.
    property var networkStore: NetworkKeyStore
    property bool _checkingSupport: false
    property bool _started: false

    readonly property ZUdiItemGroup common: ZUdiItemGroup {
        readonly property ZUdiItem productId: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/ProductId")
        }
        readonly property ZUdiItem connected: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Connected")
        }
        readonly property ZUdiItem firmwareVersion: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/FirmwareVersion")
        }
        readonly property ZUdiItem serialNumber: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Serial")
        }
        readonly property ZUdiItem connection: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Mgmt/Connection")
        }
        readonly property ZUdiItem customName: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/CustomName")
        }
        readonly property ZUdiItem bleMode: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/BleMode")
        }
        readonly property ZUdiItem bleOffRecoveryTime: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/BleOffRecoveryTime")
        }
        readonly property ZUdiItem hasTrendsSupport: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Capabilities/HasTrendsSupport")
        }
        readonly property ZUdiItem hasBleOffRecoveryTime: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Capabilities/HasBleOffRecoveryTime")
        }
        readonly property ZUdiItem bleOffRecoveryTimeZeroIsPermanent: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Capabilities/BleOffRecoveryTimeZeroIsPermanent")
        }
        readonly property ZUdiItem desc2: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Description2")
            text: valid ? String(value).replace("BLE", "").trim() : ""
        }
        readonly property ZUdiItem updateAvailable: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Update/Available")
        }
        readonly property ZUdiItem bleDongleProductId: ZUdiItem {}
        readonly property ZUdiItem bleDongleUpdateAvailable: ZUdiItem {}
        readonly property ZUdiItem bleDongleFirmwareVersion: ZUdiItem {}
    }

    readonly property ZUdiItemGroup ble_capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasBleModeSupport: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Capabilities/HasBleModeSupport")
        }
        readonly property ZUdiItem bleModeOffIsPermanent: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Capabilities/BleModeOffIsPermanent")
        }
        readonly property ZUdiItem hasKxRegServiceMode: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Capabilities/HasKxRegServiceMode")
        }
    }

    readonly property ZUdiItemGroup ble_networking: ZUdiItemGroup {
        property ZUdiItem bleNetworkId: ZUdiItem {
            bind: Utils.path(root.bleNetworkPrefix, "/NetworkId")
            isUserSetting: true
        }
        property ZUdiItem bleNetworkKey: ZUdiItem {
            bind: Utils.path(root.bleNetworkPrefix, "/NetworkKey")
            obfuscateLogSetValue: true
        }
        property ZUdiItem bleNetworkName: ZUdiItem {
            bind: Utils.path(root.bleNetworkPrefix, "/NetworkName")
        }
        property ZUdiItem nrOfTransmittedKxregs: ZUdiItem {
            bind: Utils.path(root.bleNetworkPrefix, "/Transmitting/NrOfTransmittedKxregs")
        }
        property ZUdiItem nrOfReceivedKxregs: ZUdiItem {
            bind: Utils.path(root.bleNetworkPrefix, "/Receiving/NrOfReceivedKxregs")
        }
        property ZUdiItem nrOfBleDevicesInRange: ZUdiItem {
            bind: Utils.path(root.bleNetworkPrefix, "/DevicesInRange/Total")
        }
    }

    readonly property ZUdiItemGroup ble_advertisement: ZUdiItemGroup {
        property ZUdiItem bleAdvertisementMode: ZUdiItem {}
    }

    readonly property ZUdiItemGroup settings_common: ZUdiItemGroup {
        readonly property ZUdiItem restoreDefaults: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Settings/RestoreDefaults")
            isUserSetting: false
        }
    }

    // One delegate per device of the parent chain, each watching the items
    // that tell networking, PIN and dongle facts of that service.
    property Repeater _parentsRepeater: Repeater {
        parent: root.repeaterParent
        model: root._loadParents && root.bindPrefix !== "" ? root.parentDevices : null
        delegate: Item {
            id: parentDelegate

            required property string service

            ZUdiItem {
                bind: Utils.path(parentDelegate.service, "/BleNetwork/NetworkId")
                onValueChanged: {
                    if (value !== undefined && !root.bleNetworkCapable) {
                        root.bleNetworkPrefix = parentDelegate.service + "/BleNetwork"
                        root.bleNetworkCapable = true
                    }
                }
            }
            ZUdiItem {
                bind: Utils.path(parentDelegate.service, "/PinCodeStatus")
                onValueChanged: {
                    if (value !== undefined)
                        root.isDefaultPin = value === 0
                }
            }
            ZUdiItem {
                bind: Utils.path(parentDelegate.service, "/BleMode")
                onValueChanged: {
                    if (value !== undefined)
                        root.bleIsEnabled = value === 1
                }
            }
            ZUdiItem {
                bind: Utils.path(parentDelegate.service, "/PinCode")
                obfuscateLogSetValue: true
                onValidChanged: {
                    if (valid && parentDelegate.service.indexOf("bledongle") !== -1)
                        root._useDongle(parentDelegate.service)
                }
            }
            ZUdiItem {
                bind: Utils.path(parentDelegate.service, "/BleAdvertisementMode")
                onValueChanged: {
                    if (value !== undefined && root.ble_advertisement.bleAdvertisementMode.uid === "")
                        root.ble_advertisement.bleAdvertisementMode.bind = uid
                }
            }
        }
    }

    property Connections settingsManagerConnections: Connections {
        target: root.bindPrefix !== "" ? root.settingsManager : null
        ignoreUnknownSignals: true

        // Another device's settings being read says nothing about this one.
        function onSettingsFetched(service) {
            if (service === root.bindPrefix)
                root.allSettingsFetched = true
        }
        // The error carries no service: only the one raised by this set's
        // own support check counts.
        function onError(error) {
            if (error === 8 && root._checkingSupport)
                root.settingsFilesSupported = false
        }
    }

    function _readHere(item) {
        return item.requestFinished && (item.fetchedSinceBound
                                        || (_openedAt >= 0 && item.fetchedAt >= _openedAt))
    }

    function isMqtt(prefix) {
        return String(prefix).indexOf(".mqtt") !== -1
    }

    function getPreviewSettings(group) {
        var g = root[group]
        return g && g.objectName === "ZUdiItemGroup" ? g.settingsInPreview : 0
    }

    // Hands every alert source of the set (in its groups, alert tables and
    // their nested sets) its present value once more, so that an alert of a
    // value that came before the page's drawer or this set existed is raised
    // after all. The drawer keeps an entry raised again unchanged.
    function recheckAlerts() {
        var seen = []
        var sources = []
        function walk(object) {
            if (object === null || typeof object !== "object" || seen.indexOf(object) !== -1)
                return
            seen.push(object)
            for (var key in object) {
                if (key === "parent" || key.indexOf("_") === 0)
                    continue
                var v = object[key]
                if (v === null || typeof v !== "object" || typeof v.objectName !== "string")
                    continue
                if (v.objectName === "ZUdiItem") {
                    if (v.alertSource === true && sources.indexOf(v) === -1)
                        sources.push(v)
                } else if (v.objectName === "ZUdiItemGroup" || key === "alarmsAndErrors") {
                    walk(v)
                }
            }
        }
        walk(root)
        for (var i = 0; i < sources.length; ++i) {
            if (sources[i].value !== undefined)
                sources[i].valueChanged()
        }
    }

    function handleAlerts(item, icon) {
        if (!item || item.value === undefined)
            return
        if (typeof notifications === "undefined" || !notifications)
            return
        var id = item.bind
        notifications.alarmRemoved({
                                       "id": id
                                   })
        if (item.value > 0)
            notifications.alarmCreated({
                                           "id": id,
                                           "name": item.text,
                                           "description": "",
                                           "icon": icon ? "qrc:/theme/" + icon + ".svg" : ""
                                       })
    }

    function _useDongle(service) {
        parentPinCodeService = service
        bleDongleService = service
        common.bleDongleProductId.bind = service + "/ProductId"
        common.bleDongleUpdateAvailable.bind = service + "/Update/Available"
        common.bleDongleFirmwareVersion.bind = service + "/FirmwareVersion"
    }

    function _groupKeys() {
        var keys = []
        for (var key in root) {
            var v = root[key]
            if (v !== null && typeof v === "object" && v.objectName === "ZUdiItemGroup")
                keys.push(key)
        }
        return keys
    }

    function connectGroupsSignals() {
        var keys = _groupKeys()
        var groups = {}
        for (var i = 0; i < keys.length; ++i) {
            var key = keys[i]
            var group = root[key]
            if (key.indexOf("setting") !== -1)
                groups[key] = group.allItemsFetchCompleted
            group.allItemsFetchCompletedChanged.connect(groupStateChanged.bind(root, group, key))
            group.fetchedSince = _openedAt
            // The page shows once its live data is in: the settings follow.
            group.readFirst = key.indexOf("live_data") !== -1
            group.active = Qt.binding(function () {
                return root.connected
            })
        }
        settingsGroups = groups
    }

    function groupStateChanged(group, groupKey) {
        var v = group.allItemsFetchCompleted
        if (v)
            console.info("ZUdiItemGroup: Items fetched changed to", v, "for group:", groupKey)
        if (groupKey.indexOf("live_data") !== -1)
            liveDataReady = v
        if (groupKey.indexOf("setting") !== -1) {
            settingsGroups[groupKey] = v
            if (v)
                checkSettingsGroupsFetched()
        }
    }

    function checkSettingsGroupsFetched() {
        for (var key in settingsGroups) {
            if (!settingsGroups[key])
                return
        }
        allSettingsFetched = true
    }

    function fetchTrendsData() {
        if (!trendHistory)
            return
        trendHistory.temperatureUnit = TemperatureUnitConverter.getTemperatureUnit()
        if (fetchTrends && !_isDemo) {
            trendHistory.fetchData(bindPrefix)
        } else if (_isDemo && settingsManager) {
            var extended = settingsManager.getExtendedData()
            if (extended && extended.trends !== undefined)
                trendHistory.fromJson(extended.trends, bindPrefix)
        }
    }

    function _checkSettingsFilesSupport() {
        var m = settingsManager
        var supported = false
        // A demo set counts as fetched at once, before its product id may be
        // in the tree; an absent id must still reach the check as a number.
        if (m && typeof m.checkSettingsFileSupport === "function") {
            _checkingSupport = true
            supported = m.checkSettingsFileSupport(Number(common.productId.value)) === true
            _checkingSupport = false
        }
        settingsFilesSupported = supported
        console.info("onAllSettingsFetchedChanged() allSettingsFetched:", allSettingsFetched,
                     ", settingsFilesSupported:", supported)
    }

    function _recordProduct() {
        if (!productStore)
            return
        var serial = String(common.serialNumber.value)
        var pid = Number(common.productId.value)
        var name = common.customName.valid ? String(common.customName.value)
                                           : (typeof product !== "undefined" && product
                                              ? product.family : "")
        productStore.syncProduct(serial, pid, name)
        // A device without a unique id is no known product: a row keyed by
        // an empty id would merge every such device into one.
        if (uniqueId !== "")
            productStore.syncKnownProducts(serial, pid, name, uniqueId,
                                         Math.floor(Date.now() / 1000))
    }

    function _latchProductDetails() {
        if (!productDetailsFetched)
            return
        productDetailsFetched = true // latched: recorded once per set
        _recordProduct()
    }

    function _recordNetwork() {
        if (!memberOfNetwork || bleNetworkSynchronized)
            return
        bleNetworkSynchronized = true
        if (networkStore)
            networkStore.syncNetwork(Utils.fromByteArrayToHexString(ble_networking.bleNetworkId.value),
                                     Utils.fromByteArrayToHexString(
                                         ble_networking.bleNetworkKey.value),
                                     String(ble_networking.bleNetworkName.value))
    }

    onProductDetailsFetchedChanged: _latchProductDetails()
    onMemberOfNetworkChanged: _recordNetwork()

    onAllSettingsFetchedChanged: _checkSettingsFilesSupport()
    onFetchTrendsChanged: fetchTrendsData()
    onBleModeValueChanged: bleHasChanged = true
    onLiveDataReadyChanged: console.info("onLiveDataReadyChanged() liveDataReady: " + liveDataReady)
    onConnectedChanged: {
        if (bindPrefix === "")
            return
        console.info("onConnectedChanged() connected: " + connected)
        if (!connected && trendHistory)
            trendHistory.clearData()
    }

    Component.onCompleted: {
        lockSettingsController = _lockControllerComponent.createObject(root)
        if (bindPrefix === "")
            return
        _started = true
        Qt.callLater(connectGroupsSignals)
        // Values already known when the set was made count as well.
        _latchProductDetails()
        _recordNetwork()
        if (_isDemo) {
            liveDataReady = true
            allSettingsFetched = true
        }
    }

    Component.onDestruction: {
        if (_started && trendHistory)
            trendHistory.clearData()
    }
}

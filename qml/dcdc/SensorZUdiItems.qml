import QtQml
import qml

// What the alternator and battery sensors share on their data side: the
// trend-history exchange items, an empty lock-exception list (no path of
// these devices stays open under a settings lock), and settings counted as
// fetched once networking capability shows: the sensors have no settings of
// their own to wait for. Each sensor adds its live_data group.
ProductZUdiItems {
    id: root

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function _uptimeText(item) {
        return Utils.secondsToString(item.valid ? item.value : undefined)
    }

    readonly property ZUdiItemGroup trends: SolarChargerTrendItems { bindPrefix: root.bindPrefix }

    function _applyLockExceptions() {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    onLockSettingsControllerChanged: _applyLockExceptions()
    // Never set back: capability once seen keeps its gates open.
    onBleNetworkCapableChanged: {
        if (bleNetworkCapable)
            allSettingsFetched = true
    }
    Component.onCompleted: _applyLockExceptions()
}

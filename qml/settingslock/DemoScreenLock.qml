import QtQml
import Qt.labs.settings
import com.tamselo.bytearrayhelper
// Not the module itself: the program's lock is one of the module's
// singletons, which may not depend on the module in turn.
import "../js/Products.js" as Products

// Holds the program on one demo product behind a PIN, across restarts. The
// PIN itself is never kept: only a salted digest. Wrong PINs make the next
// attempt wait, longer after each one, and the wait survives a restart. The
// lock exists on phones and in debug builds only; elsewhere a stored lock
// has no effect.
QtObject {
    id: root

    // The demo product entered last in this run; not stored.
    property int demoPid: -1
    property string demoFile: ""
    property bool lockAvailable: Qt.platform.os === "android" || Qt.platform.os === "ios"
                                          || (_platform !== null && _platform.isDebugBuild === true)
    readonly property bool lockEnabled: _storedEnabled && lockAvailable
    // The clock of the retry wait, in ms since the epoch; tests set their own.
    property var now: function () { return Date.now() }

    // First wait after a wrong PIN; each further one doubles it up to the cap.
    readonly property int firstRetryDelayMs: 1000
    readonly property int maxRetryDelayMs: 300000

    property bool _storedEnabled: false
    readonly property var _platform: PlatformHelper
    readonly property var _files: FileHandler
    readonly property var _settingsManager: SettingsManager

    readonly property Settings lockSettings: Settings {
        category: "LOCK_SCREEN_DEMO"
    }

    function _bool(v) {
        return v === true || v === "true"
    }
    function _text(key) {
        const v = lockSettings.value(key, "")
        return v === undefined || v === null ? "" : String(v)
    }
    function _fileExists(file) {
        return _files !== null && file !== "" && _files.fileExists(file)
    }
    function _storePin(pin) {
        const salt = PinHelper.newSalt()
        lockSettings.setValue("pinSalt", salt)
        lockSettings.setValue("pinDigest", PinHelper.digest(pin, salt))
        lockSettings.setValue("pin", "")
    }

    function checkLockScreenMode(stackView) {
        _storedEnabled = _bool(lockSettings.value("lockEnabled", false))
        // A PIN stored in clear by an earlier version becomes a digest.
        let changed = false
        if (_storedEnabled && _text("pinDigest") === "") {
            _storePin(_text("pin"))
            changed = true
        }
        if (_text("pin") !== "") {
            lockSettings.setValue("pin", "")
            changed = true
        }
        if (changed)
            lockSettings.sync()
        if (!lockEnabled)
            return
        const pid = Number(lockSettings.value("pid", 0))
        const file = _text("file")
        if (pid >= 0 && _fileExists(file)) {
            const uid = _settingsManager ? _settingsManager.createFakeTarget(file, pid) : ""
            if (uid === "")
                return
            const url = _pageUrl(Products.getDeviceDetails(pid).page)
            console.warn("LOCKSCREEN STARTED  url=" + url + "pid=" + pid + "file=" + file)
            if (stackView)
                stackView.safePush([url, { bindPrefix: uid }])
            return
        }
        console.warn("FORCE RESET DEMO MODE")
        _resetLockScreenMode()
    }

    function _pageUrl(page) {
        const name = String(page === undefined ? "" : page).replace(/^.*\//, "")
        const helper = ProductsHelper
        const found = helper && name !== "" ? helper.pageUrl(name) : ""
        return found !== "" ? found : Qt.resolvedUrl("../" + page)
    }

    function enterDemoScreen(file, pid) {
        if (_fileExists(file)) {
            demoPid = pid
            demoFile = file
        } else {
            console.warn("Demo screen: no settings file " + file)
        }
    }

    function setLockScreenMode(pin) {
        if (demoPid < 0 || !_fileExists(demoFile))
            return false
        _storePin(pin === undefined || pin === null ? "" : String(pin))
        lockSettings.setValue("pid", demoPid)
        lockSettings.setValue("file", demoFile)
        lockSettings.setValue("lockEnabled", true)
        lockSettings.setValue("failedAttempts", 0)
        lockSettings.setValue("retryAfter", 0)
        lockSettings.sync()
        _storedEnabled = true
        return true
    }

    // Seconds until the next PIN may be tried; 0 when one may be tried now.
    function retryInSeconds() {
        const wait = Math.min(Number(lockSettings.value("retryAfter", 0)) - now(), maxRetryDelayMs)
        return wait > 0 ? Math.ceil(wait / 1000) : 0
    }

    function _checkPin(pin) {
        const text = pin === undefined || pin === null ? "" : String(pin)
        const digest = _text("pinDigest")
        if (digest !== "")
            return PinHelper.matches(text, _text("pinSalt"), digest)
        return text === _text("pin")
    }

    function resetLockScreenMode(pin) {
        if (retryInSeconds() > 0)
            return false
        if (!_checkPin(pin)) {
            const failures = Number(lockSettings.value("failedAttempts", 0)) + 1
            const delay = Math.min(firstRetryDelayMs * Math.pow(2, Math.min(failures - 1, 20)),
                                   maxRetryDelayMs)
            lockSettings.setValue("failedAttempts", failures)
            lockSettings.setValue("retryAfter", now() + delay)
            lockSettings.sync()
            return false
        }
        _resetLockScreenMode()
        return true
    }

    function _resetLockScreenMode() {
        lockSettings.setValue("pid", -1)
        lockSettings.setValue("lockEnabled", false)
        for (const key of ["file", "pin", "pinSalt", "pinDigest"])
            lockSettings.setValue(key, "")
        lockSettings.setValue("failedAttempts", 0)
        lockSettings.setValue("retryAfter", 0)
        lockSettings.sync()
        _storedEnabled = false
    }

    Component.onCompleted: _storedEnabled = _bool(lockSettings.value("lockEnabled", false))
}

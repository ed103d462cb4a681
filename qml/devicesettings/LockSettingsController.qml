import QtQuick
import QtQuick.Controls
import com.tamselo.bytearrayhelper 1.0
import com.tamselo.kxlib 1.0
import qml

// The settings lock of one device: its state as the device reports it, the
// lock, unlock, removal and recovery writes, the remembered password that
// opens the device again, and the answer to every setting row whether it is
// locked. The device never acknowledges these writes in a way that can be
// read here, so each outcome is judged by the Status item after a fixed wait.
// Created by the device's item set; lives as long as the device page.
QtObject {
    id: root

    // Given by the item set that makes the controller; empty, nothing is bound.
    property string bindPrefix: ""
    property var serialNumberZUdiItem: null
    // Accepted for the families that pass them; the lock does not need them.
    property var connectionTypeZUdiItem: null
    property string bleDongleService: ""

    readonly property string deviceID: parseSerial(serialNumberZUdiItem ? serialNumberZUdiItem.value
                                                                        : undefined)
    property bool hasSettingsLock: _hasSettingsLock.valid
                                   && _hasSettingsLock.state === KxQuickItem.Synchronized
                                   && Number(_hasSettingsLock.value) === 1
    readonly property bool settingsLocked: hasSettingsLock && _statusNumber === 0
    readonly property bool settingsUnlocked: hasSettingsLock && !_statusHasValue
    readonly property bool settingsLock_EnabledOrPinUnlocked: hasSettingsLock && _statusNumber >= 0
    readonly property bool settingsLock_EnabledAndPinUnlocked: hasSettingsLock && _statusNumber > 0
    readonly property bool lockedByProfile: profileManager !== null
                                            && profileManager.activeProfile !== undefined
                                            && profileManager.activeProfile !== null
                                            && profileManager.activeProfile.disableSettings === true
    readonly property int settingsLockStatus: !hasSettingsLock ? 0
                                              : settingsUnlocked ? 1
                                              : settingsLocked ? 2
                                              : settingsLock_EnabledOrPinUnlocked ? 3 : 0
    readonly property bool pukRequiredToResetLock: _recover.state === KxQuickItem.Synchronized
    // A device that never had a password reports the no-key value: that is
    // no date (it would read as one in 2106).
    readonly property bool _timeStampKnown: _timeStamp.valid && _timeStamp.value !== undefined
                                            && _timeStamp.value !== null
                                            && Number(_timeStamp.value) !== kNoKey
    readonly property string timeStamp: _timeStampKnown
                                        ? Qt.formatDateTime(new Date(Number(_timeStamp.value) * 1000),
                                                            "yyyy/MM/dd hh:mm:ss")
                                        : ""
    // Item paths below the device (each starting with "/") that stay
    // editable while the settings are locked.
    property var lockExceptions: []
    property bool tryUnlockDialog: false
    property int _savedPin: -1
    // The password a lock write carries until the device shows itself locked
    // with it: only then is it remembered and the success page shown.
    property string _pendingLockPin: ""

    readonly property real kNoKey: 4294967295
    // The program's PIN store and profiles; a test hands in its own.
    property var pinStore: PinManager
    property var profileManager: ProfileManager
    readonly property var _portal: MqttController
    readonly property var _appWindow: appWindow
    readonly property bool _statusHasValue: _status.valid && _status.value !== undefined
                                            && _status.value !== null && String(_status.value) !== ""
    readonly property real _statusNumber: _statusHasValue && Number.isInteger(Number(_status.value))
                                          ? Number(_status.value) : -1
    readonly property string _starLine: "*****************************************************"

    // The device confirmed a lock that this controller wrote, with the
    // password as it was typed.
    signal lockConfirmed(string pin)
    signal deviceUnlocked
    signal deviceFailUnlock
    signal deviceFailUnlockPuk
    signal deviceRemoveLock

    property ZUdiItem _hasSettingsLock: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Capabilities/HasSettingsLock")
    }
    property ZUdiItem _status: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/SettingsLock/Status")
    }
    property ZUdiItem _key: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/SettingsLock/Key")
        obfuscateLogSetValue: true
    }
    property ZUdiItem _unlock: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/SettingsLock/Unlock")
        obfuscateLogSetValue: true
        logSetValueEvent: false
    }
    property ZUdiItem _recover: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/SettingsLock/Recover")
        obfuscateLogSetValue: true
    }
    property ZUdiItem _timeStamp: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/SettingsLock/TimeStamp")
    }

    property ByteArrayUtilHelper _packer: ByteArrayUtilHelper {}
    // The dialogs are made from the factory on demand, one per showing.
    property LockSettingsDialogs dialogFactory: LockSettingsDialogs {
        deviceID: root.deviceID
        pinStore: root.pinStore
    }

    property Timer unlockTimer: Timer {
        interval: 5000
        repeat: true
        // The device's unlock lapses: the password is sent again. A device
        // that is locked although it had the password 5 s ago refused it
        // (changed elsewhere): it is not sent again and again; the check of
        // the remembered password takes over.
        onTriggered: {
            if (root.settingsLocked) {
                root._warn("[STLK] SETTINGS FAIL UNLOCK BY SAVED PIN")
                stop()
                return
            }
            root._unlock.setValue(root._savedPin)
        }
    }
    property Timer waitUnlockTimer: Timer {
        interval: 3500
        onTriggered: {
            if (root.settingsLocked)
                root.deviceFailUnlock()
        }
    }
    property Timer waitUnlockTimerFromSavedPin: Timer {
        interval: 4500
        onTriggered: root._checkSavedPinOutcome()
    }
    property Timer waitResetKeyTimer: Timer {
        interval: 3500
        onTriggered: {
            if (root.settingsLocked) {
                root._warn("[STLK] SETTINGS FAIL UNLOCK BY PIN TIMER")
                root.deviceFailUnlock()
            } else {
                root._warn("[STLK] SETTINGS OK REMOVE LOCK. FORGOT PIN ", root.deviceID)
                root._forget()
            }
        }
    }
    property Timer waitUnlockPukTimer: Timer {
        interval: 3500
        onTriggered: {
            if (root.settingsLocked) {
                root._warn("[STLK] SETTINGS FAIL UNLOCK BY PUK TIMER")
                root.deviceFailUnlockPuk()
            } else {
                root._warn("[STLK] SETTINGS OK UNLOCK BY PUK TIMER", root.deviceID)
                root._forget()
            }
        }
    }
    // A lock that the device does not confirm in this time was refused.
    property Timer waitLockTimer: Timer {
        interval: 4500
        onTriggered: {
            if (root._pendingLockPin === "")
                return
            root._pendingLockPin = ""
            root._warn("[STLK] LOCK NOT CONFIRMED BY THE DEVICE")
        }
    }

    function _warn(text, extra) {
        if (extra === undefined)
            console.warn(text + " " + _starLine)
        else
            console.warn(text + " " + _starLine, extra)
    }

    function parseSerial(serial) {
        if (serial === undefined || serial === null || String(serial) === "")
            return ""
        // The store's own key function: what is looked up here is what it keeps.
        return pinStore ? pinStore.deviceId(String(serial)) : ""
    }

    function getCurrentTime() {
        return Math.floor(Date.now() / 1000)
    }

    function _rememberedPin() {
        return pinStore ? pinStore.getProductSettingsLockPIN(deviceID) : -1
    }

    function _forget() {
        if (pinStore)
            pinStore.forgetProductSettingsLockPIN(deviceID)
    }

    // Eight digits as typed (text) or a number; -1 when it is neither.
    function _pinNumber(pin) {
        if (typeof pin === "number")
            return Number.isInteger(pin) && pin >= 0 && pin <= 99999999 ? pin : -1
        var text = String(pin)
        return /^[0-9]{1,8}$/.test(text) ? parseInt(text, 10) : -1
    }

    function settingLocked(bindPath) {
        if (lockedByProfile)
            return true
        if (!settingsLocked)
            return false
        var path = bindPath === undefined || bindPath === null ? "" : String(bindPath)
        if (path === "")
            return false
        // An exception names one item by its whole path below the device:
        // "/Mode" frees the device mode, not every ".../Mode" setting.
        var below = _pathBelowDevice(path)
        var exceptions = lockExceptions || []
        return below === "" || exceptions.indexOf(below) === -1
    }

    // The uid without the device's prefix; empty for a uid of another service.
    function _pathBelowDevice(uid) {
        if (bindPrefix === "" || !uid.startsWith(bindPrefix))
            return ""
        var below = uid.substring(bindPrefix.length)
        return below.startsWith("/") ? below : ""
    }

    function lockedSettingsClicked(stackview) {
        if (lockedByProfile)
            return true
        _openDialog("settingLockedComponent", {
                        "stackv": stackview
                    }, stackview)
        return undefined
    }

    function lockedIconSettingsClicked(stackview) {
        switch (settingsLockStatus) {
        case 1: {
            var info = _openDialog("lockingSettingsInfoComponent", {}, stackview)
            if (info)
                info.accepted.connect(function () {
                    root.showPageLockSettingsPassword(stackview)
                })
            break
        }
        case 2: {
            tryUnlockDialog = false
            var ask = _openDialog("pinMessageDialogComponent", {
                                      "stackv": stackview
                                  }, stackview)
            if (ask) {
                ask.checkPassword.connect(function (pin) {
                    root.tryUnlockDialog = true
                    root.checkHasDeviceBeenUnlocked()
                    root.unlockDevice(pin)
                })
                ask.passwordLostClicked.connect(function () {
                    root.showPasswordLostPage(stackview)
                })
                ask.learnMoreClicked.connect(function () {
                    root.showProductLockedPage(stackview)
                })
            }
            break
        }
        case 3:
            _openDialog("settingsUnlockedInfoComponent", {}, stackview)
            break
        default:
            break
        }
    }

    function lockDevice(pin) {
        if (!hasSettingsLock)
            return
        var number = _pinNumber(pin)
        if (number < 0) {
            console.warn("[STLK] lockDevice: not a password of eight digits")
            return
        }
        _key.setValue(_packer.pack_un32un32_bytearray8(number, getCurrentTime()))
        _savedPin = number
        _pendingLockPin = typeof pin === "number" ? String(pin).padStart(8, "0") : String(pin)
        waitLockTimer.restart()
        unlockTimer.stop()
    }

    function unlockDevice(pin) {
        if (!hasSettingsLock)
            return
        var number = _pinNumber(pin)
        if (number < 0)
            return
        _savedPin = number
        _warn("[STLK]  unlockDevice(pin) SAVE PIN TMP", deviceID)
        _unlock.setValue(_savedPin)
    }

    function _writeRemoval() {
        _key.setValue(_packer.pack_un32un32_bytearray8(kNoKey, getCurrentTime()))
    }

    function resetLockedDevice(pin) {
        if (settingsLock_EnabledAndPinUnlocked || !pukRequiredToResetLock) {
            _writeRemoval()
            checkHasDeviceBeenUnlockedForever()
            return
        }
        // Each handler takes both off, so both names exist before either runs.
        var onUnlocked = null
        var onFailed = null
        onUnlocked = function () {
            root.deviceUnlocked.disconnect(onUnlocked)
            root.deviceFailUnlock.disconnect(onFailed)
            root._writeRemoval()
        }
        onFailed = function () {
            root.deviceUnlocked.disconnect(onUnlocked)
            root.deviceFailUnlock.disconnect(onFailed)
        }
        deviceUnlocked.connect(onUnlocked)
        deviceFailUnlock.connect(onFailed)
        checkHasDeviceBeenUnlockedForever()
        unlockDevice(pin)
    }

    function resetKey(puk) {
        var payload = _packer.pack_un64un32_bytearray10(String(puk), getCurrentTime())
        if (payload === undefined || payload === null)
            return
        _recover.setValue(payload)
        waitUnlockPukTimer.restart()
    }

    function checkHasDeviceBeenUnlocked() {
        waitUnlockTimer.start()
    }

    function checkHasDeviceBeenUnlockedForever() {
        waitResetKeyTimer.start()
    }

    function checkHasDeviceBeenUnlockedFromSavedPin() {
        waitUnlockTimerFromSavedPin.start()
    }

    function _checkStoredPin() {
        _warn("[STLK] _checkStoredPin()")
        if (deviceID === "")
            return
        var pin = _rememberedPin()
        if (settingsLock_EnabledOrPinUnlocked) {
            if (pin >= 0) {
                checkHasDeviceBeenUnlockedFromSavedPin()
                unlockDevice(pin)
                _warn("[STLK] try unlockDevice(pin)")
            } else {
                console.debug("[STLK] NO STORED PIN FOR DEVICE " + deviceID)
            }
        } else if (pin >= 0) {
            console.warn("[STLK] CHECKING NO KEY IN DEVICE BUT YES ID DB", deviceID)
            checkHasDeviceBeenUnlockedFromSavedPin()
        }
    }

    function _checkSavedPinOutcome() {
        var pin = _rememberedPin()
        var date = timeStamp !== "" ? timeStamp : qsTr("Not available")
        _warn("[STLK] SETTINGS CHECK BY PIN TIMER (SAVED PIN)", settingsLocked + " " + timeStamp)
        if (pin < 0 || !hasSettingsLock)
            return
        if (settingsLocked) {
            _warn("[STLK] SETTINGS LOCKED, BAD SAVED PIN")
            deviceFailUnlockSavedPin(date)
        } else if (settingsUnlocked) {
            _warn("[STLK] SETTINGS UNLOCKED, BAD SAVED PIN")
            deviceFailUnlockSavedPinNoLocked(date)
        }
    }

    function deviceFailUnlockSavedPin(modificationDate) {
        _openChangedOrRemoved({
                                  "settingsChanged": true,
                                  "date": modificationDate
                              })
    }

    function deviceFailUnlockSavedPinNoLocked(modificationDate) {
        _openChangedOrRemoved({
                                  "settingsRemoved": true,
                                  "date": modificationDate
                              })
    }

    function _openChangedOrRemoved(properties) {
        var stack = _appStack()
        properties.stackv = stack
        var dialog = _openDialog("settingLockedChangedOrRemovedComponent", properties, stack)
        if (dialog)
            dialog.accepted.connect(function () {
                root.checkDialogRemoveFromDatabase(dialog)
            })
    }

    function checkDialogRemoveFromDatabase(dialog) {
        if (!dialog || dialog.removePin !== true)
            return
        _warn("[STLK] SETTINGS REMOVE PIN FROM DB")
        _forget()
        _savedPin = -1
    }

    // --- Dialogs and pages -----------------------------------------------

    function _appStack() {
        if (_appWindow && _appWindow.stackView)
            return _appWindow.stackView
        return stackView
    }

    // One dialog for one showing, destroyed once closed. Its parent item is
    // only where the window is found; the dialog itself shows in the overlay.
    function _openDialog(name, properties, stack) {
        var component = dialogFactory[name]
        var host = stack || _appStack() || (_appWindow ? _appWindow.contentItem : null)
        if (!component || !host)
            return null
        var dialog = component.createObject(host, properties)
        if (!dialog)
            return null
        // Some dialogs end themselves once closed; the rest go here.
        dialog.closed.connect(function () {
            if (dialog && typeof dialog.destroy === "function")
                dialog.destroy(100)
        })
        dialog.open()
        return dialog
    }

    function pushWhyPage(stack, properties) {
        if (!stack)
            return null
        properties.stackView = stack
        return stack.push(dialogFactory.whyPageComponent, properties)
    }

    function showPageLockSettingsPassword(stackview) {
        var stack = _appStack()
        if (!stack)
            return
        var page = stack.push(Qt.resolvedUrl("qrc:/qml/settingslock/PageLockSettingsPassword.qml"))
        if (!page)
            return
        page.learnMore.connect(function () {
            root.showWhyPage()
        })
        page.productTryLock.connect(function (pin) {
            root.lockDevice(pin)
            root.showSuccessWhenConfirmed(function (confirmed) {
                root.showProductLockerOkPage(confirmed)
            })
        })
    }

    // Shows the lock-success page once the device confirms this lock; a lock
    // the device refused shows nothing and leaves the password page.
    function showSuccessWhenConfirmed(show) {
        var onConfirmed = function (pin) {
            root.lockConfirmed.disconnect(onConfirmed)
            show(pin)
        }
        lockConfirmed.connect(onConfirmed)
        waitLockTimer.triggered.connect(function dropped() {
            root.waitLockTimer.triggered.disconnect(dropped)
            root.lockConfirmed.disconnect(onConfirmed)
        })
    }

    function showPasswordLostPage(stackview) {
        pushWhyPage(stackview, {
                     "title": qsTr("Password lost"),
                     "text": "<p><b>" + qsTr("The product settings of this product are locked") + "</b></p>"
                             + "<p>" + qsTr("The settings for this product are locked with a password. Users without a password can view the settings, update the firmware and change the controls, but cannot edit critical settings. When critical settings need to be changed, it is strongly recommended to consult the installer first. They can advice what is the best next logical step, might have your password and in emergency case, may decide to share it with you, provided you can identify yourself as the owner of the system.") + "</p>"
                             + "<p>" + dialogFactory._link(dialogFactory.appManualLink, qsTr("Contact your dealer ->")) + "</p>"
                             + "<p><b>" + qsTr("Removing the password") + "</b></p>"
                             + "<p>" + qsTr("Locked product settings can become permanently editable by removing the password. However, removing the password and changing settings incorrectly can result in permanent damage of components and may also violate the terms of service- and/or warranty agreements with the original installer. Note that the installer will be able to check if and when a password was removed.") + "</p>"
                             + "<p>" + qsTr("Check the manual for more information about removing passwords.") + "</p>"
                             + "<p>" + dialogFactory._link(dialogFactory.settingsLockManualLink,
                                                           qsTr("See the manual") + dialogFactory._arrow) + "</p>"
                 })
    }

    function showProductLockedPage(stackview) {
        console.debug("showProductLockedPage ", stackview)
        pushWhyPage(stackview, {
                        "title": qsTr("Product settings locked"),
                        "text": dialogFactory.productLockedText(deviceID)
                    })
    }

    function showWhyPage(stack) {
        pushWhyPage(stack || _appStack(), {
                        "title": qsTr("Why lock product settings?"),
                        "text": dialogFactory.whyLockText()
                    })
    }

    // Takes the place of the password page on the stack given (the
    // application's by default).
    function showProductLockerOkPage(pin, stack) {
        var target = stack || _appStack()
        if (!target)
            return null
        var signedIn = _portal !== null && _portal.isSignedIntoQpn === true
        // What the store made of the password, asked once it was handed over.
        var remembered = deviceID !== "" && pinStore !== null
                && pinStore.getProductSettingsLockPIN(deviceID) === Number(pin)
        var page = target.replace(dialogFactory.whyPageComponent, {
                                      "title": "",
                                      "text": dialogFactory.lockSuccessText(pin, signedIn, remembered),
                                      "shareText": String(pin),
                                      "stackView": target,
                                      "closablePage": false,
                                      "vcenterAlign": true,
                                      "showIcon": true,
                                      "textButton": qsTr("Close")
                                  })
        if (page) {
            // The keychain may answer while the page is shown.
            page.text = Qt.binding(function () {
                return dialogFactory.lockSuccessText(pin, signedIn, remembered)
            })
            page.pageAccepted.connect(function () {
                console.debug("[STLK] PAGE ACCEPTED")
                target.safePop()
            })
        }
        return page
    }

    // --- Reactions to the device -------------------------------------------

    onDeviceIDChanged: Qt.callLater(_checkStoredPin)
    onSettingsLockedChanged: Qt.callLater(_checkStoredPin)

    onSettingsLock_EnabledAndPinUnlockedChanged: {
        if (!settingsLock_EnabledAndPinUnlocked)
            return
        _warn("[STLK] SETTINGS UNLOCKED")
        if (_savedPin < 0)
            return
        _warn("[STLK] SETTINGS UNLOCKED BY PIN TIMER", deviceID)
        if (pinStore)
            pinStore.setProductSettingsLockPIN(deviceID, String(_savedPin))
        unlockTimer.start()
        deviceUnlocked()
        if (_pendingLockPin !== "") {
            var pin = _pendingLockPin
            _pendingLockPin = ""
            waitLockTimer.stop()
            lockConfirmed(pin)
        }
    }

    onSettingsUnlockedChanged: {
        if (settingsUnlocked) {
            _warn("[STLK] SETTINGS REMOVE LOCKED")
            unlockTimer.stop()
            deviceRemoveLock()
        } else {
            _warn("[STLK] SETTINGS SETTED LOCKED")
        }
    }

    onDeviceUnlocked: {
        if (!tryUnlockDialog)
            return
        tryUnlockDialog = false
        _openDialog("settingLockedComponent", {
                        "stackv": _appStack(),
                        "settingsUnlocked": true
                    }, null)
    }

    onDeviceFailUnlock: _openDialog("settingLockedComponent", {
                                        "stackv": _appStack(),
                                        "settingsUnlockedError": true
                                    }, null)
}

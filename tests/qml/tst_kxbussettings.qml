import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The bus inverter/charger's settings inside its device page, over the test
// tree: which settings page the connection and the unit count choose, the
// wizard for a new system, the unit page's gates, the restore of saved
// settings, the sub-pages' coupled writes in their order, the system page's
// unit list and the dongle's settings.
Item {
    id: top
    width: 800
    height: 600

    // Stands in for the system-configuration wizard: counts its openings.
    Component {
        id: fakeWizard
        Item {
            property string bindPrefix: ""
            property bool newSystem: false
            property bool backToDeviceList: false
            signal closed
            function open() {
                visible = true
                testCase.wizardOpenings += 1
            }
            visible: false
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSettings"
        when: windowShown

        property var window: null
        property int wizardOpenings: 0
        property string service: "com.duraraverodiz.inverter.kxbus.jd3_set"

        Component { id: emptyPage; VPage {} }

        function uid(path) {
            return service + path
        }
        function produce(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }
        function unitValues(extra) {
            var v = { "/ProductId": 0x2612, "/Mgmt/Connection": "ZI.Var", "/Connect": 1, "/Connected": false,
                      "/ConnectionProgress": 0, "/FirmwareVersion": 0x505, "/Ac/NumberOfAcInputs": 1,
                      "/Devices/NumberOfDorvas": 1, "/ShortIds": 1,
                      "/Devices/0/Settings/RequiredConfigLevel": 11,
                      "/Devices/0/Settings/ReadProgress": 100 }
            for (var k in extra)
                v[k] = extra[k]
            return v
        }
        // Writes to the unit, as [path, value] pairs, the frame's own left out.
        function unitWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid !== uid("/Connect")
            }).map(function (w) {
                return [w.uid.substring(service.length), w.value]
            })
        }

        function init() {
            service = "com.duraraverodiz.inverter.kxbus.jd3_set"
            wizardOpenings = 0
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
        }
        function cleanup() {
            TemperatureUnitConverter.setTemperatureUnit(0)
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
        }

        function openPage(values, wizard) {
            produce(values)
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            // `wizard`: true for the recording stand-in, "none" for a build
            // without the wizard, else the page's own.
            var properties = { bindPrefix: service }
            if (wizard === "none")
                properties.wizardComponent = null
            else if (wizard)
                properties.wizardComponent = fakeWizard
            window.stackView.push("qrc:/qml/kxbus/PageKxBus.qml", properties)
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            produce({ "/ConnectionProgress": 1, "/Connected": true })
            tryCompare(page, "itemsLoadAllowed", true)
            return page
        }
        function settingsOf(page, name) {
            var settings = null
            tryVerify(function () { settings = findChild(page, name); return settings !== null }, 3000, name)
            findChild(page, "settingsButton").clicked()
            tryVerify(function () { return settings.enabled || settings.requirePassword })
            return settings
        }
        function unitSettings(values) {
            var page = openPage(unitValues(values))
            var settings = settingsOf(page, "pageSettingsKxBus")
            verify(settings._checkPassword("kvt"))
            return settings
        }
        // The sub-page a row opens, on top of the side panel.
        function openSubPage(settings, rowName) {
            var row = findChild(settings, rowName)
            verify(row && row.visible && row.enabled, rowName)
            row.open()
            var stack = settings.stackView
            tryVerify(function () { return stack.currentItem !== settings && !stack.busy })
            return stack.currentItem
        }
        function acceptSpin(row, value) {
            row.dialog.open()
            row.dialog.realValue = value
            row.dialog.accept()
        }
        function toggle(row) {
            var sw = row.switchControl
            sw.toggle()
            sw.toggled()
        }

        function test_settingsPageChoice_data() {
            return [
                { tag: "wired, two units", values: { "/Devices/NumberOfDorvas": 2 }, page: "pageSettingsKxbusSystem" },
                { tag: "wired, one unit", values: { "/Devices/NumberOfDorvas": 1 }, page: "pageSettingsKxBus" },
                { tag: "wired, no count", values: { "/Devices/NumberOfDorvas": null }, offline: true,
                  page: "pageSettingsKxBus" },
                { tag: "bluetooth", values: { "/Mgmt/Connection": "Bluetooth", "/Devices/NumberOfDorvas": 2 },
                  page: "pageSettingsSmartDorva" }
            ]
        }
        function test_settingsPageChoice(data) {
            var values = unitValues(data.values)
            if (data.offline)
                delete values["/Devices/NumberOfDorvas"]
            produce(values)
            if (data.offline)
                TestTree.produce(uid("/Devices/NumberOfDorvas"), undefined, KxQuickItem.Idle)
            var page = openPage({})
            // A unit that has no count answers the read with nothing.
            if (data.offline)
                TestTree.setState(uid("/Devices/NumberOfDorvas"), KxQuickItem.Offline)
            var settings = null
            tryVerify(function () { settings = findChild(page, data.page); return settings !== null }, 3000)
            // Chosen once: a later unit count changes nothing.
            produce({ "/Devices/NumberOfDorvas": data.page === "pageSettingsKxbusSystem" ? 1 : 3 })
            wait(50)
            verify(findChild(page, data.page) !== null)
        }

        function test_newSystemWizard_data() {
            return [
                { tag: "new system over the wire", values: {}, opens: 1 },
                { tag: "four units", values: { "/Devices/NumberOfDorvas": 4 }, opens: 0 },
                { tag: "bluetooth", values: { "/Mgmt/Connection": "Bluetooth" }, opens: 0 },
                { tag: "more than the first unit", values: { "/ShortIds": 3 }, opens: 0 }
            ]
        }
        function test_newSystemWizard(data) {
            var page = openPage(unitValues(data.values), true)
            produce({ "/KxbusError": 3 })
            tryCompare(page, "kxbusError", 3)
            compare(wizardOpenings, data.opens)
            compare(page.blurPage, data.opens === 1)
            compare(page.isNewSystem, data.opens === 1 || (data.values["/ShortIds"] === undefined))
            // Once in the page's life: a second error 3 opens nothing more.
            produce({ "/KxbusError": 0 })
            produce({ "/KxbusError": 3 })
            compare(wizardOpenings, data.opens)
            // The alert link opens it every time; other links go elsewhere.
            page.onAlertLink("kxbusconfigurator")
            compare(wizardOpenings, data.opens + 1)
        }

        function test_wizardByDefault() {
            var page = openPage(unitValues({}))
            verify(page.systemConfigOffered)
            verify(page.startKxbusSystemConfig())
            var wizard = page._wizards[page._wizards.length - 1]
            compare(wizard.bindPrefix, service)
            tryCompare(wizard, "visible", true)
            wizard.close()
            tryCompare(wizard, "visible", false)
        }

        function test_noWizardOffered() {
            var page = openPage(unitValues({}), "none")
            produce({ "/KxbusError": 3 })
            tryCompare(page, "kxbusError", 3)
            verify(!page.startKxbusSystemConfig())
            var settings = settingsOf(page, "pageSettingsKxBus")
            verify(settings._checkPassword("kvt"))
            verify(findChild(settings, "unconfiguredCard").visible)
            verify(!findChild(settings, "configureButton").visible)
        }

        function test_configLevelGate_data() {
            return [
                { tag: "level 11", level: 11, enabled: true, unsupported: false },
                { tag: "level 12", level: 12, enabled: false, unsupported: true }
            ]
        }
        function test_configLevelGate(data) {
            var settings = unitSettings({ "/Devices/0/Settings/RequiredConfigLevel": data.level })
            verify(settings.settingsEnabled)
            compare(findChild(settings, "settingsGroup").enabled, data.enabled)
            compare(settings.unsupportedFirmwareCard.visible, data.unsupported)
            verify(!findChild(settings, "noConfigLevelGroup").visible)
        }

        // A level not read (a bus that never carries it) blames no firmware:
        // after the password the settings stay disabled until it arrives,
        // and one line says that they cannot be changed over this link.
        function test_unreadLevelIsNotUnsupported() {
            var values = unitValues({})
            delete values["/Devices/0/Settings/RequiredConfigLevel"]
            var page = openPage(values)
            var settings = settingsOf(page, "pageSettingsKxBus")
            var line = findChild(settings, "noConfigLevelLine")
            verify(settings.passwordProtectionCard.visible)
            verify(!settings.unsupportedFirmwareCard.visible)
            verify(!line.visible, "the password card speaks first")
            verify(settings._checkPassword("kvt"))
            verify(settings.settingsEnabled)
            verify(!settings.unsupportedFirmwareCard.visible)
            verify(!findChild(settings, "settingsGroup").enabled)
            tryVerify(function () { return line.visible })
            compare(line.text, "These settings cannot be changed over this link.")
            // On the page, above the greyed rows.
            var general = findChild(settings, "generalRow")
            tryVerify(() => line.mapToItem(settings, 0, 0).y + line.height <= general.mapToItem(settings, 0, 0).y,
                      1000, "the line above the rows")
            produce({ "/Devices/0/Settings/RequiredConfigLevel": 11 })
            tryVerify(function () { return findChild(settings, "settingsGroup").enabled })
            verify(!settings.unsupportedFirmwareCard.visible)
            tryVerify(function () { return !line.visible })
        }

        // The inverter/charger rows go only when the unit is known to have
        // no AC input.
        function test_inverterChargerRows_data() {
            return [
                { tag: "one input", inputs: 1, shown: true },
                { tag: "no input", inputs: 0, shown: false },
                { tag: "count not known", inputs: undefined, shown: true }
            ]
        }
        function test_inverterChargerRows(data) {
            var values = unitValues({})
            if (data.inputs === undefined)
                delete values["/Ac/NumberOfAcInputs"]
            else
                values["/Ac/NumberOfAcInputs"] = data.inputs
            var settings = settingsOf(openPage(values), "pageSettingsKxBus")
            for (var name of ["gridRow", "chargerRow", "acInputControlRow"])
                compare(findChild(settings, name).visible, data.shown, name)
            verify(findChild(settings, "inverterRow").visible)
        }

        function test_unitPageValues_data() {
            return [
                { tag: "12 V", values: { "/Devices/0/Version": 4180416 }, floatDefault: 13.8, scale: 1, old: false },
                { tag: "24 V", values: {}, floatDefault: 27.6, scale: 2, old: false },
                { tag: "48 V", values: {}, floatDefault: 55.2, scale: 4, old: false },
                { tag: "exactly 20 V", values: {}, floatDefault: 20, scale: 1, old: false },
                { tag: "old processor 20", values: { "/Devices/0/Version": 2000159 }, floatDefault: 13.8,
                  scale: 1, old: true },
                { tag: "old processor 19", values: { "/Devices/0/Version": 1900111 }, floatDefault: 13.8,
                  scale: 1, old: true }
            ]
        }
        function test_unitPageValues(data) {
            var v = unitValues(data.values)
            v["/Devices/0/Settings/FloatVoltage"] = data.floatDefault
            var settings = unitSettings(v)
            compare(settings.voltageScale, 1)
            TestTree.produceProperty(uid("/Devices/0/Settings/FloatVoltage"), "defaultValue", data.floatDefault)
            tryCompare(settings, "voltageScale", data.scale)
            compare(settings.oldMicroprocessor, data.old)
            compare(findChild(settings, "toolBarActions").enableFirmwareUpdate, !data.old)
        }

        function test_readProgressAndCards() {
            var v = unitValues({ "/Devices/0/Settings/ReadProgress": 40, "/RecoveringSettings/FileName": "/x.vozo",
                                 "/Devices/0/Settings/ResetRequired": 1 })
            var settings = unitSettings(v)
            verify(findChild(settings, "fetchingGroup").visible)
            verify(!findChild(settings, "restoreGroup").visible)
            verify(!findChild(settings, "settingsGroup").enabled)
            compare(findChild(settings, "readProgressBar").value, 40)
            TestTree.remove(uid("/Devices/0/Settings/ReadProgress"))
            tryVerify(function () { return findChild(settings, "restoreGroup").visible })
            verify(findChild(settings, "settingsGroup").enabled)
            // A reset is pending: the card writes it, and the way out asks first.
            verify(findChild(settings, "resetCard").visible)
            verify(findChild(settings, "resetNowButton").visible)
            findChild(settings, "resetNowButton").clicked()
            compare(unitWrites().pop(), ["/SystemReset", 1])
            verify(settings.warnBeforePop !== "")
        }

        // A gateway device: the remote card, and the settings stay off even
        // with the password.
        function test_gatewayStaysDisabled_data() {
            return [{ tag: "one unit", units: 1, page: "pageSettingsKxBus" },
                    { tag: "system", units: 2, page: "pageSettingsKxbusSystem" }]
        }
        function test_gatewayStaysDisabled(data) {
            service = "com.duraraverodiz.inverter.mqtt.kxbus.jd3_gw"
            TestTree.addService(service)
            var page = openPage(unitValues({ "/Devices/NumberOfDorvas": data.units, "/ShortIds": 3 }))
            var settings = settingsOf(page, data.page)
            verify(settings.remoteSettingsDisabledCard.visible)
            verify(!settings.passwordProtectionCard.visible)
            verify(settings._checkPassword("kvt"))
            verify(!settings.requirePassword)
            verify(!settings.settingsEnabled)
            verify(!settings.rowsColumn.enabled)
        }

        function test_helpWithResetPending() {
            var settings = unitSettings({ "/Devices/0/Settings/ResetRequired": 1 })
            var stack = settings.stackView
            var depth = stack.depth
            findChild(settings, "helpRow").open()
            var dialog = null
            tryVerify(function () { dialog = findChild(stack, "keepActiveDialog"); return dialog && dialog.opened })
            compare(stack.depth, depth)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            TestTree.produce(uid("/Devices/0/Settings/ResetRequired"), 0)
            tryCompare(settings, "settingsChanged", false)
            findChild(settings, "helpRow").open()
            tryCompare(stack, "depth", depth + 1)
            compare(stack.currentItem.title, "Help & Manuals")
        }

        function test_writeProgress() {
            var settings = unitSettings({})
            var dialog = findChild(settings, "writeProgressDialog")
            verify(!dialog.visible)
            produce({ "/Devices/0/Settings/WriteProgress": 40 })
            tryCompare(dialog, "visible", true)
            produce({ "/Devices/0/Settings/WriteProgress": 100 })
            tryCompare(dialog, "visible", false)
        }

        // A unit page opened from the system page: no password of its own,
        // its unit's paths, and it leaves by itself when the link goes.
        function test_unitFromSystemPage() {
            var page = openPage(unitValues({ "/Devices/NumberOfDorvas": 2, "/ShortIds": 3, "/Ac/NumberOfPhases": 1,
                                             "/Devices/0/Settings/ChargeEfficiency": 1,
                                             "/Devices/1/Settings/ChargeEfficiency": 1,
                                             "/Devices/1/Settings/RequiredConfigLevel": 11,
                                             "/Devices/1/Settings/AcCurrentLimit": 12 }))
            var system = settingsOf(page, "pageSettingsKxbusSystem")
            verify(system._checkPassword("kvt"))
            var stack = system.stackView
            var list = findChild(system, "unitList")
            tryVerify(function () { return list.itemAtIndex(1) !== null && list.itemAtIndex(1).enabled })
            list.itemAtIndex(1).openUnit()
            tryVerify(function () { return stack.currentItem !== system && !stack.busy })
            var unit = stack.currentItem
            compare(unit.deviceId, 1)
            verify(!unit.requirePassword)
            verify(unit.settingsEnabled)
            verify(findChild(unit, "settingsGroup").enabled)
            // Several units: the way back is a plain pop, no settings files.
            verify(!findChild(unit, "toolBarActions").hasSettingsFiles)
            var depth = stack.depth
            unit.items.connected = false
            tryCompare(stack, "depth", depth - 1)
            compare(stack.currentItem, system)
        }

        // A demo has no unit to keep the pairs of levels apart: the pages do.
        function test_demoUnit() {
            service = "com.duraraverodiz.inverter.kxbus.faketarget_demo"
            TestTree.addService(service)
            var page = openPage(unitValues({ "/Devices/0/Settings/AcLowSwitchInputOff": 180,
                                             "/Devices/0/Settings/AcLowSwitchInputOn": 187,
                                             "/Devices/0/Settings/InverterDcShutdownVoltage": 21,
                                             "/Devices/0/Settings/InverterDcRestartVoltage": 22 }))
            var settings = settingsOf(page, "pageSettingsKxBus")
            verify(findChild(settings, "demoCard").visible)
            verify(!settings.requirePassword)
            verify(settings.settingsEnabled)
            produce({ "/Devices/0/Settings/WriteProgress": 40 })
            wait(50)
            verify(!findChild(settings, "writeProgressDialog").visible)

            TestTree.produceProperty(uid("/Devices/0/Settings/AcLowSwitchInputOff"), "min", 170)
            TestTree.produceProperty(uid("/Devices/0/Settings/AcLowSwitchInputOff"), "max", 230)
            TestTree.produceProperty(uid("/Devices/0/Settings/AcLowSwitchInputOn"), "min", 180)
            var grid = openSubPage(settings, "gridRow")
            TestTree.clearWrites()
            acceptSpin(findChild(grid, "lowDisconnectRow"), 200)
            tryVerify(function () { return unitWrites().length === 2 }, 2000, JSON.stringify(unitWrites()))
            compare(unitWrites(), [["/Devices/0/Settings/AcLowSwitchInputOff", 200],
                                   ["/Devices/0/Settings/AcLowSwitchInputOn", 210]])
            settings.stackView.pop(StackView.Immediate)

            TestTree.produceProperty(uid("/Devices/0/Settings/InverterDcShutdownVoltage"), "min", 18)
            TestTree.produceProperty(uid("/Devices/0/Settings/InverterDcShutdownVoltage"), "max", 26)
            var inverter = openSubPage(settings, "inverterRow")
            TestTree.clearWrites()
            acceptSpin(findChild(inverter, "shutdownRow"), 22)
            var got = unitWrites()
            compare(got.length, 2, JSON.stringify(got))
            compare(got[0][0], "/Devices/0/Settings/InverterDcRestartVoltage")
            fuzzyCompare(Number(got[0][1]), 22.25, 0.0001)
            compare(got[1][0], "/Devices/0/Settings/InverterDcShutdownVoltage")
        }

        function test_severalUnitsHaveNoFiles() {
            var settings = unitSettings({ "/Devices/NumberOfDorvas": 1 })
            verify(findChild(settings, "toolBarActions").hasSettingsFiles)
            produce({ "/Devices/NumberOfDorvas": 2 })
            tryVerify(function () { return !findChild(settings, "toolBarActions").hasSettingsFiles })
        }

        // The saved file is removed only from the temporary folder, after a
        // load that did not fail; a gateway device never touches it.
        function test_restore_data() {
            return [
                { tag: "unloadable file stays", level: 11, inTemp: true, removed: false, cleared: false },
                { tag: "other level discarded", level: 10, inTemp: true, removed: true, cleared: true },
                { tag: "outside the folder kept", level: 10, inTemp: false, removed: false, cleared: true },
                { tag: "gateway device", level: 10, inTemp: true, mqtt: true, removed: false, cleared: false }
            ]
        }
        function test_restore(data) {
            if (data.mqtt) {
                service = "com.duraraverodiz.inverter.mqtt.kxbus.jd3_set"
                TestTree.addService(service)
            }
            var folder = String(data.inTemp ? FileHandler.getTempLocation() : FileHandler.getSettingsLocation())
            var url = folder + "/saved_" + data.level + ".vozo"
            verify(FileHandler.writeFile("not a settings file", url))
            var path = url.replace("file://", "")
            verify(FileHandler.fileExists(path))
            var settings = unitSettings({ "/RecoveringSettings/FileName": path,
                                          "/RecoveringSettings/RequiredConfigLevel": data.level })
            var button = findChild(settings, "restoreButton")
            tryVerify(function () { return button.visible })
            compare(button.enabled, !data.mqtt)
            if (data.mqtt) {
                // Were the button reached anyway, nothing goes.
                settings.forgetSavedSettings()
                verify(!settings.restoreSavedSettings())
            } else {
                button.clicked()
                var dialog = findChild(settings, data.level === 11 ? "restoreDialog" : "incompatibleSettingsDialog")
                tryCompare(dialog, "opened", true)
                dialog.accept()
            }
            compare(FileHandler.fileExists(path), !data.removed)
            compare(unitWrites().some(function (w) {
                return w[0] === "/RecoveringSettings/FileName" && w[1] === ""
            }), data.cleared)
            FileHandler.removeFile("file:" + path)
        }

        SignalSpy { id: savedSpy; target: SettingsManager; signalName: "settingsSaved" }

        SignalSpy { id: errorSpy; target: SettingsManager; signalName: "error" }

        // Settings saved from the unit come back at once, without the
        // preview step; the saved file goes only once the unit has shown
        // that it holds them, and stays when it keeps a value of its own.
        function test_restoreWritesSavedSettings_data() {
            return [
                { tag: "taken", refuse: false, delay: 0, removed: true },
                { tag: "taken after a while", refuse: false, delay: 300, removed: true },
                { tag: "refused", refuse: true, delay: 0, removed: false }
            ]
        }
        function test_restoreWritesSavedSettings(data) {
            var path = String(FileHandler.getTempLocation()).replace("file://", "") + "/saved_unit.vozo"
            var settings = unitSettings({ "/Devices/0/Settings/Is60Hz": 0,
                                          "/Devices/0/Settings/AbsorptionVoltage": 28.8 })
            savedSpy.clear()
            SettingsManager.saveSettingsFromDevice(service, path)
            tryCompare(savedSpy, "count", 1, 5000)
            verify(FileHandler.fileExists(path))
            produce({ "/Devices/0/Settings/AbsorptionVoltage": 27.0, "/RecoveringSettings/FileName": path,
                      "/RecoveringSettings/RequiredConfigLevel": 11 })
            var button = findChild(settings, "restoreButton")
            tryVerify(function () { return button.visible && button.enabled })
            TestTree.clearWrites()
            TestTree.refuseWrites = data.refuse
            TestTree.echoDelayMs = data.delay
            errorSpy.clear()
            button.clicked()
            var dialog = findChild(settings, "restoreDialog")
            tryCompare(dialog, "opened", true)
            dialog.accept()
            var written = function () {
                return unitWrites().some(function (w) {
                    return w[0] === "/Devices/0/Settings/AbsorptionVoltage" && Math.abs(Number(w[1]) - 28.8) < 0.001
                })
            }
            verify(written(), JSON.stringify(unitWrites()))
            var cleared = function () {
                var got = unitWrites()
                return got.length > 0 && got[got.length - 1][0] === "/RecoveringSettings/FileName"
                        && got[got.length - 1][1] === ""
            }
            if (data.delay > 0) {
                // Not before the unit has answered.
                verify(FileHandler.fileExists(path))
                verify(!cleared())
            }
            if (data.removed) {
                tryVerify(function () { return !FileHandler.fileExists(path) }, 5000)
                verify(cleared())
            } else {
                tryVerify(function () { return errorSpy.count > 0 }, 5000)
                wait(50)
                verify(FileHandler.fileExists(path))
                verify(!cleared(), JSON.stringify(unitWrites()))
                FileHandler.removeFile("file:" + path)
            }
            verify(!SettingsManager.settingsLoaded)
        }

        function test_chargerCoupledWrites_data() {
            return [
                { tag: "float above absorption", row: "floatRow", value: 14.5,
                  writes: [["AbsorptionVoltage", 14.6], ["FloatVoltage", 14.5]] },
                { tag: "absorption below float", row: "absorptionRow", value: 13.7,
                  writes: [["FloatVoltage", 13.6], ["AbsorptionVoltage", 13.7]] },
                { tag: "float clear of absorption", row: "floatRow", value: 13.5, writes: [["FloatVoltage", 13.5]] },
                { tag: "interval in days", row: "intervalRow", value: 2, writes: [["RepeatedAbsorptionInterval", 2880]] }
            ]
        }
        function test_chargerCoupledWrites(data) {
            var settings = unitSettings({ "/Devices/0/Settings/DisableCharger": 0,
                                          "/Devices/0/Settings/AbsorptionVoltage": 14.4,
                                          "/Devices/0/Settings/FloatVoltage": 13.8,
                                          "/Devices/0/Settings/RepeatedAbsorptionInterval": 10080,
                                          "/Devices/0/Settings/RepeatedAbsorptionTime": 60 })
            for (var p of ["AbsorptionVoltage", "FloatVoltage"]) {
                TestTree.produceProperty(uid("/Devices/0/Settings/" + p), "min", 8)
                TestTree.produceProperty(uid("/Devices/0/Settings/" + p), "max", 17)
            }
            TestTree.produceProperty(uid("/Devices/0/Settings/RepeatedAbsorptionInterval"), "max", 43200)
            var sub = openSubPage(settings, "chargerRow")
            TestTree.clearWrites()
            acceptSpin(findChild(sub, data.row), data.value)
            var got = unitWrites()
            compare(got.length, data.writes.length, JSON.stringify(got))
            for (var i = 0; i < got.length; ++i) {
                compare(got[i][0], "/Devices/0/Settings/" + data.writes[i][0])
                fuzzyCompare(Number(got[i][1]), data.writes[i][1], 0.0001)
            }
        }

        function test_lithiumAndEqualization() {
            var settings = unitSettings({ "/Devices/0/Settings/DisableCharger": 0,
                                          "/Devices/0/Settings/LithiumBattery": 0,
                                          "/Devices/0/Settings/EnableReducedFloat": 1,
                                          "/Devices/0/Settings/ChargeCharacteristic": 2,
                                          "/Devices/0/Settings/TubularPlateTractionCurve": 0,
                                          "/Devices/0/Settings/FloatVoltage": 55.2 })
            TestTree.produceProperty(uid("/Devices/0/Settings/FloatVoltage"), "defaultValue", 55.2)
            var sub = openSubPage(settings, "chargerRow")
            TestTree.clearWrites()
            toggle(findChild(sub, "lithiumRow"))
            compare(unitWrites(), [["/Devices/0/Settings/EnableReducedFloat", 0],
                                   ["/Devices/0/Settings/ChargeCharacteristic", 1],
                                   ["/Devices/0/Settings/LithiumBattery", 1]])
            var lithiumDialog = findChild(sub, "lithiumDialog")
            tryCompare(lithiumDialog, "opened", true)
            lithiumDialog.accept()
            tryCompare(lithiumDialog, "visible", false)

            // Equalization: nothing reaches the unit before the warning's OK.
            TestTree.clearWrites()
            var row = findChild(sub, "equalizationRow")
            var dialog = findChild(sub, "equalizationDialog")
            toggle(row)
            tryCompare(dialog, "opened", true)
            verify(dialog.text.indexOf("68V") !== -1, dialog.text)
            compare(unitWrites(), [])
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(unitWrites(), [])
            tryCompare(row, "checked", false)
            toggle(row)
            tryCompare(dialog, "opened", true)
            dialog.accept()
            compare(unitWrites(), [["/Devices/0/Settings/TubularPlateTractionCurve", 1]])
        }

        function test_inverterCoupledWrites_data() {
            return [
                { tag: "stop AES lowers the start first", row: "aesStopRow", value: 50,
                  writes: [["LoadForStartingAesMode", 40], ["OffsetForEndingAesMode", 10]] },
                { tag: "stop AES above the start", row: "aesStopRow", value: 150,
                  writes: [["OffsetForEndingAesMode", 50]] },
                { tag: "restart clamped at 24 V", row: "restartRow", value: 20.0,
                  writes: [["InverterDcRestartVoltage", 20.6]] }
            ]
        }
        function test_inverterCoupledWrites(data) {
            var settings = unitSettings({ "/Devices/0/Settings/DisableAes": 0,
                                          "/Devices/0/Settings/LoadForStartingAesMode": 100,
                                          "/Devices/0/Settings/OffsetForEndingAesMode": 20,
                                          "/Devices/0/Settings/InverterDcRestartVoltage": 22,
                                          "/Devices/0/Settings/FloatVoltage": 27.6 })
            TestTree.produceProperty(uid("/Devices/0/Settings/FloatVoltage"), "defaultValue", 27.6)
            TestTree.produceProperty(uid("/Devices/0/Settings/OffsetForEndingAesMode"), "min", 10)
            TestTree.produceProperty(uid("/Devices/0/Settings/OffsetForEndingAesMode"), "max", 500)
            TestTree.produceProperty(uid("/Devices/0/Settings/LoadForStartingAesMode"), "min", 0)
            TestTree.produceProperty(uid("/Devices/0/Settings/InverterDcRestartVoltage"), "min", 18)
            TestTree.produceProperty(uid("/Devices/0/Settings/InverterDcRestartVoltage"), "max", 33)
            tryCompare(settings, "voltageScale", 2)
            var sub = openSubPage(settings, "inverterRow")
            var row = findChild(sub, data.row)
            if (data.row === "aesStopRow")
                compare(row.tempRealValue !== undefined && findChild(row, "valueLabel").text, "120W")
            else
                compare(row.from, 20.6)
            TestTree.clearWrites()
            acceptSpin(row, data.value)
            var got = unitWrites()
            compare(got.length, data.writes.length, JSON.stringify(got))
            for (var i = 0; i < got.length; ++i) {
                compare(got[i][0], "/Devices/0/Settings/" + data.writes[i][0])
                fuzzyCompare(Number(got[i][1]), data.writes[i][1], 0.0001)
            }
        }

        function test_switchWrites_data() {
            return [
                { tag: "UPS off writes the back-feed lock first", page: "gridRow", row: "upsRow",
                  values: { "DisableWaveCheck": 0 },
                  writes: [["DisableBackFeedLockOnLargeCurents", 1], ["DisableWaveCheck", 1]] },
                { tag: "battery monitor on", page: "generalRow", row: "monitorRow",
                  values: { "BatteryCapacity": 0, "SocWhenBulkfinished": 95 }, writes: [["BatteryCapacity", 200]] },
                { tag: "skerrin sets the boost first", page: "inverterRow", row: "skerrinRow",
                  values: { "SkerrinEnabled": 0 }, writes: [["AssistCurrentBoostFactor", 2], ["SkerrinEnabled", 1]] },
                { tag: "load condition on", page: "acInputControlRow", row: "loadConditionRow",
                  values: { "Vs2TimeOnloadHigh": -1, "Vs2OffLoadLowerFor": -1 },
                  writes: [["Vs2TimeOnloadHigh", 0], ["Vs2OffLoadLowerFor", 0]] },
                { tag: "load condition off", page: "acInputControlRow", row: "loadConditionRow",
                  values: { "Vs2TimeOnloadHigh": 5, "Vs2OffLoadLowerFor": 3 },
                  writes: [["Vs2TimeOnloadHigh", -1], ["Vs2OffLoadLowerFor", -1]] }
            ]
        }
        function test_switchWrites(data) {
            var v = { "/Ac/NumberOfAcInputs": 1 }
            for (var k in data.values)
                v["/Devices/0/Settings/" + k] = data.values[k]
            var settings = unitSettings(v)
            var sub = openSubPage(settings, data.page)
            TestTree.clearWrites()
            toggle(findChild(sub, data.row))
            compare(unitWrites(), data.writes.map(function (w) { return ["/Devices/0/Settings/" + w[0], w[1]] }))
        }

        // What a sub-page shows for given unit values: one row's property.
        function test_subPageRows_data() {
            return [
                { tag: "one input: AC2 unbound", page: "generalRow", row: "ac2LimitRow",
                  values: { "/Ac/NumberOfAcInputs": 1 }, check: function (r) { return !r.visible && r.item.bind === "" } },
                { tag: "two inputs: AC2 shown", page: "generalRow", row: "ac2LimitRow",
                  values: { "/Ac/NumberOfAcInputs": 2 }, check: function (r) { return r.visible && r.item.bind !== "" } },
                { tag: "monitor off disables capacity", page: "generalRow", row: "capacityRow",
                  values: { "/Devices/0/Settings/BatteryCapacity": 0 }, check: function (r) { return !r.enabled } },
                { tag: "low SOC hidden at 0x430", page: "inverterRow", row: "lowSocRow",
                  values: { "/FirmwareVersion": 0x430 }, check: function (r) { return !r.visible } },
                { tag: "low SOC shown at 0x431", page: "inverterRow", row: "lowSocRow",
                  values: { "/FirmwareVersion": 0x431 }, check: function (r) { return r.visible } },
                { tag: "skerrin hidden until synchronized", page: "inverterRow", row: "skerrinRow",
                  values: {}, check: function (r) { return !r.visible } },
                { tag: "pre-alarm default is the restart level", page: "inverterRow", row: "preAlarmRow",
                  values: { "/Devices/0/Settings/InverterDcRestartVoltage": 22.5 },
                  check: function (r) { return r.dialogDescription === "Default value: 22.50V" } },
                { tag: "grid code outside the table", page: "gridRow", row: "gridCodeRow",
                  values: { "/Devices/0/Settings/GridCode": 13 }, check: function (r) { return r.buttonText === "" } },
                { tag: "fixed curve: absorption time, no caldrin", page: "chargerRow", row: "absorptionTimeRow",
                  values: { "/Devices/0/Settings/ChargeCharacteristic": 1 },
                  check: function (r, sub) { return r.name === "Absorption time" && !findChild(sub, "caldrinRow").visible } },
                { tag: "caldrin curve", page: "chargerRow", row: "absorptionTimeRow",
                  values: { "/Devices/0/Settings/ChargeCharacteristic": 3 },
                  check: function (r, sub) {
                      return r.name === "Maximum absorption time" && findChild(sub, "caldrinRow").checked
                             && findChild(sub, "curveCaldrinRow").visible && !findChild(sub, "curveRow").visible
                  } },
                { tag: "lithium on", page: "chargerRow", row: "storageRow",
                  values: { "/Devices/0/Settings/LithiumBattery": 1, "/Devices/0/Settings/TemperatureCompensationSlope": 0.0162,
                            "/Devices/0/Settings/StopChargingBelowTemperature": 5 },
                  check: function (r, sub) {
                      return !r.enabled && !findChild(sub, "compensationRow").visible && findChild(sub, "cutOffRow").visible
                  } },
                { tag: "slope in mV per degree", page: "chargerRow", row: "compensationRow",
                  values: { "/Devices/0/Settings/LithiumBattery": 0, "/Devices/0/Settings/TemperatureCompensationSlope": 0.0162 },
                  check: function (r) { return findChild(r, "valueLabel").text === "-16.20mV/°C" } },
                { tag: "load condition off: delays disabled", page: "acInputControlRow", row: "connectLoadDelayRow",
                  values: { "/Devices/0/Settings/Vs2TimeOnloadHigh": -1, "/Devices/0/Settings/Vs2OffLoadLowerFor": -1,
                            "/Devices/0/Settings/Vs2OnLoadhigherThen": 1000 },
                  check: function (r, sub) {
                      return findChild(r, "valueLabel").text === "Disabled" && !findChild(sub, "connectLoadRow").enabled
                  } },
                { tag: "absorption finished decoded", page: "acInputControlRow", row: "disconnectOnRow",
                  values: { "/Devices/0/Settings/Vs2OffDcVoltageHigh": 0.0099, "/Devices/0/Settings/Vs2OnSocLevel": 40 },
                  check: function (r) { return r.buttonText === "Absorption finished" && r.enabled } }
            ]
        }
        function test_subPageRows(data) {
            var v = { "/Ac/NumberOfAcInputs": 1, "/Devices/0/Settings/DisableCharger": 0 }
            for (var k in data.values)
                v[k] = data.values[k]
            var settings = unitSettings(v)
            var sub = openSubPage(settings, data.page)
            var row = findChild(sub, data.row)
            verify(row !== null, data.row)
            tryVerify(function () { return data.check(row, sub) }, 2000)
        }

        function test_temperatureUnit() {
            TemperatureUnitConverter.setTemperatureUnit(1)
            var settings = unitSettings({ "/Devices/0/Settings/DisableCharger": 0,
                                          "/Devices/0/Settings/LithiumBattery": 0,
                                          "/Devices/0/Settings/TemperatureCompensationSlope": 0.0162 })
            var sub = openSubPage(settings, "chargerRow")
            var row = findChild(sub, "compensationRow")
            tryCompare(findChild(row, "valueLabel"), "text", "-9.00mV/°F")
            TestTree.clearWrites()
            row.clicked()
            tryCompare(row.dialog, "opened", true)
            row.dialog.realValue = -9
            row.dialog.accept()
            TemperatureUnitConverter.setTemperatureUnit(0)
            var got = unitWrites()
            compare(got.length, 1)
            fuzzyCompare(Number(got[0][1]), 0.0162, 0.000001)
        }

        function test_repeatedAbsorptionWarning() {
            var settings = unitSettings({ "/Devices/0/Settings/DisableCharger": 0,
                                          "/Devices/0/Settings/RepeatedAbsorptionInterval": 10080,
                                          "/Devices/0/Settings/RepeatedAbsorptionTime": 1440 })
            TestTree.produceProperty(uid("/Devices/0/Settings/RepeatedAbsorptionInterval"), "max", 43200)
            var sub = openSubPage(settings, "chargerRow")
            TestTree.clearWrites()
            acceptSpin(findChild(sub, "intervalRow"), 1)
            // Written all the same, and the user is told.
            compare(unitWrites(), [["/Devices/0/Settings/RepeatedAbsorptionInterval", 1440]])
            tryCompare(findChild(sub, "continuousAbsorptionDialog"), "opened", true)
        }

        function test_batteryConditions() {
            var settings = unitSettings({ "/Devices/0/Settings/Vs2OnSocLevel": 50,
                                          "/Devices/0/Settings/Vs2OnLowerDcVoltageThen": 0,
                                          "/Devices/0/Settings/Vs2OnLowDcVoltageFor": -1,
                                          "/Devices/0/Settings/Vs2OffDcVoltageHigh": 0.5,
                                          "/Devices/0/Settings/Vs2OffDcVoltageFor": 5 })
            TestTree.produceProperty(uid("/Devices/0/Settings/Vs2OnSocLevel"), "max", 100)
            var sub = openSubPage(settings, "acInputControlRow")
            // 0.5 is none of the three disconnect conditions.
            compare(findChild(sub, "disconnectOnRow").buttonText, "")
            verify(!findChild(sub, "disconnectVoltageRow").visible)
            TestTree.clearWrites()
            var soc = findChild(sub, "socConditionRow")
            soc.clicked()
            tryCompare(soc.dialog, "opened", true)
            soc.dialog.isEnabled = false
            soc.dialog.realValue = 0
            soc.dialog.accept()
            compare(unitWrites(), [["/Devices/0/Settings/Vs2OffDcVoltageFor", -1],
                                   ["/Devices/0/Settings/Vs2OnSocLevel", 0]])
        }

        function test_gridCodeOnlyShown() {
            var settings = unitSettings({ "/Devices/0/Settings/GridCode": 3 })
            var sub = openSubPage(settings, "gridRow")
            var row = findChild(sub, "gridCodeRow")
            compare(row.buttonText, "Italy: CEI 0-21, 2014-09 and CEI 0-21;V1, 2014-12 ")
            mouseClick(findChild(row, "gridCodeTap"))
            tryCompare(settings.settingNotSupported, "opened", true)
            verify(!row.dialog.visible)
            settings.settingNotSupported.close()
        }

        function test_helpLink() {
            var settings = unitSettings({ "/Devices/0/Settings/DynamicCurrentLimit": 1 })
            var sub = openSubPage(settings, "generalRow")
            findChild(sub, "dynamicLimitRow").descriptionLinkActivated("more")
            var popup = settings.popupPage
            tryCompare(popup, "title", "Dynamic current limit")
            compare(popup.text, settings.helpTexts.dynamicCurrentLimiter)
        }

        function test_systemUnitList_data() {
            return [
                { tag: "three phases", mask: 0x4B, phases: 3, ids: [0, 3, 6, 1], badges: false, height: 80 * 4 + 32 * 3 + 16 },
                { tag: "parallel", mask: 0x49, phases: 1, ids: [0, 3, 6], badges: true, height: 80 * 3 + 32 + 16 },
                { tag: "two units, three phases", mask: 0x03, phases: 3, ids: [0, 1], badges: false, height: 272 }
            ]
        }
        function test_systemUnitList(data) {
            var values = unitValues({ "/Devices/NumberOfDorvas": data.ids.length, "/ShortIds": data.mask,
                                      "/Ac/NumberOfPhases": data.phases })
            var page = openPage(values)
            var settings = settingsOf(page, "pageSettingsKxbusSystem")
            verify(settings._checkPassword("kvt"))
            var list = findChild(settings, "unitList")
            compare(list.count, data.ids.length)
            for (var i = 0; i < data.ids.length; ++i)
                compare(list.model.get(i).shortId, data.ids[i])
            compare(list.model.get(0).phase, "Phase 1")
            compare(findChild(settings, "unitColumn").height, data.height)
            // The view makes its rows as it lays out, which a loaded machine
            // may not have done yet.
            tryVerify(function () { return list.itemAtIndex(data.ids.length - 1) !== null }, 5000)
            if (data.badges) {
                var texts = []
                for (var j = 0; j < data.ids.length; ++j)
                    texts.push(findChild(list.itemAtIndex(j), "roleText").text)
                compare(texts, ["Master", "Slave 1", "Slave 2"])
            }
            // Flash LEDs on the second unit of the list.
            TestTree.clearWrites()
            var row = list.itemAtIndex(1)
            findChild(row, "flashItem").triggered()
            compare(unitWrites(), [["/Devices/" + data.ids[1] + "/Settings/FlashLeds", 1]])
        }

        // A unit still fetching shows a sweeping bar; in the collapsed side
        // panel, beside the window, it stands still: its sweep drew frames of
        // the whole window that nobody saw, under every visit of the page.
        function test_fetchBarsStillInTheClosedPanel() {
            var page = openPage(unitValues({ "/Devices/NumberOfDorvas": 2, "/ShortIds": 0x03 }))
            var settings = null
            tryVerify(function () { settings = findChild(page, "pageSettingsKxbusSystem"); return settings !== null },
                      3000)
            // Loaded beside the page, it joins the panel once its loader is
            // done: on a loaded machine that is some frames later.
            tryVerify(function () { return settings.StackView.view !== null }, 5000, "settings in the panel")
            var list = findChild(settings, "unitList")
            tryVerify(function () { return list.itemAtIndex(1) !== null }, 5000)
            var bars = [findChild(list.itemAtIndex(0), "fetchProgress"), findChild(list.itemAtIndex(1), "fetchProgress")]
            var sweeping = function () { return bars.filter(function (b) { return b.indeterminate }).length }
            verify(bars[0].visible && bars[1].visible)
            compare(sweeping(), 0, "closed panel")
            mouseClick(findChild(page, "settingsButton"))
            tryVerify(function () { return sweeping() === 2 }, 3000, "open panel")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return sweeping() === 0 }, 3000, "closed again")
        }

        // One unit's settings go to every other unit, and to no unit twice.
        function test_copyToAll() {
            var values = unitValues({ "/Devices/NumberOfDorvas": 3, "/ShortIds": 0x0B, "/Ac/NumberOfPhases": 1 })
            for (var id of [0, 1, 3]) {
                values["/Devices/" + id + "/Settings/ChargeEfficiency"] = 1
                values["/Devices/" + id + "/Settings/AbsorptionVoltage"] = id === 1 ? 28.8 : 28.0
                values["/Devices/" + id + "/Settings/Is60Hz"] = 0
            }
            var page = openPage(values)
            var settings = settingsOf(page, "pageSettingsKxbusSystem")
            var list = findChild(settings, "unitList")
            // In the list: 0, 3 (phase 1), then 1 (phase 2).
            tryVerify(function () { return list.itemAtIndex(2) !== null }, 5000)
            var row = list.itemAtIndex(2)
            compare(row.shortId, 1)
            TestTree.clearWrites()
            findChild(row, "copyItem").triggered()
            tryVerify(function () { return unitWrites().length >= 2 }, 5000, JSON.stringify(unitWrites()))
            var absorption = unitWrites().filter(function (w) { return w[0].indexOf("AbsorptionVoltage") !== -1 })
            compare(absorption.map(function (w) { return w[0] }).sort(),
                    ["/Devices/0/Settings/AbsorptionVoltage", "/Devices/3/Settings/AbsorptionVoltage"])
            for (var i = 0; i < absorption.length; ++i)
                fuzzyCompare(Number(absorption[i][1]), 28.8, 0.0001)
        }

        function test_systemFetchAndReset() {
            var values = unitValues({ "/Devices/NumberOfDorvas": 2, "/ShortIds": 3, "/Ac/NumberOfPhases": 1 })
            var page = openPage(values)
            var settings = settingsOf(page, "pageSettingsKxbusSystem")
            compare(settings.numOfFetchedUnits, 0)
            produce({ "/Devices/0/Settings/ChargeEfficiency": 1 })
            tryCompare(settings, "numOfFetchedUnits", 1)
            verify(!settings.allUnitsFetched)
            produce({ "/Devices/1/Settings/ChargeEfficiency": 1 })
            tryVerify(function () { return settings.allUnitsFetched })
            verify(!settings.systemResetRequired)
            produce({ "/Devices/1/Settings/ResetRequired": 1 })
            tryVerify(function () { return settings.systemResetRequired })
            verify(findChild(settings, "resetCard").visible)
            verify(!findChild(settings, "systemTypeCard").visible)
            // The first processor generation, told by the system's version.
            verify(!settings.oldMicroprocessor)
            produce({ "/FirmwareVersion": 1900111 })
            tryVerify(function () { return settings.oldMicroprocessor })
        }

        function test_dongleSettings_data() {
            return [
                { tag: "mask 3, one input", mask: 3, inputs: 1, fw: 0x505, ac2: false, footer: "" },
                { tag: "mask 3, two inputs", mask: 3, inputs: 2, fw: 0x505, ac2: true, ac2Enabled: false,
                  footer: "Overruled by remote" },
                { tag: "mask 0", mask: 0, inputs: 1, fw: 0x505, ac2: false, footer: "Overruled by remote" },
                { tag: "mask 0, old firmware", mask: 0, inputs: 1, fw: 0x414, ac2: false, footer: "415" },
                { tag: "mask text", mask: "x", inputs: 1, fw: 0x505, ac2: false, footer: "Overruled by remote" },
                { tag: "mask negative", mask: -1, inputs: 2, fw: 0x505, ac2: true, ac2Enabled: false,
                  footer: "Overruled by remote" },
                { tag: "mask above 255", mask: 0x107, inputs: 2, fw: 0x505, ac2: true, ac2Enabled: false,
                  footer: "Overruled by remote" }
            ]
        }
        function test_dongleSettings(data) {
            service = "com.duraraverodiz.inverter.mqtt.ble_set"
            TestTree.addService(service)
            var values = unitValues({ "/Mgmt/Connection": "Bluetooth", "/Settings/RemoteControlUsed": data.mask,
                                      "/Ac/NumberOfAcInputs": data.inputs, "/FirmwareVersion": data.fw,
                                      "/Mode": 3, "/Settings/Ac/In/1/CurrentLimit": 16,
                                      "/Ac/In/1/CurrentLimitMin": 3, "/Ac/In/1/CurrentLimitMax": 50 })
            var page = openPage(values)
            if (data.fw === 0x414) {
                // Until its live values tell the version, the page counts as
                // compatible; the dialog opens once they do.
                tryCompare(page, "compatibleFwVersion", false)
                page.incompatibleFwVersionDialog.close()
            }
            var settings = settingsOf(page, "pageSettingsSmartDorva")
            var on = data.mask === 3
            compare(findChild(settings, "modeRow").enabled, on)
            compare(findChild(settings, "ac1LimitRow").enabled, on)
            compare(findChild(settings, "ac2LimitRow").visible, data.ac2)
            if (data.ac2)
                compare(findChild(settings, "ac2LimitRow").enabled, data.ac2Enabled)
            var footer = findChild(settings, "limitsGroup").footerText
            if (data.footer === "")
                compare(footer, "")
            else
                verify(footer.indexOf(data.footer) !== -1, footer)
            var row = findChild(settings, "ac1LimitRow")
            compare(row.from, 3)
            compare(row.to, 50)
            TestTree.clearWrites()
            acceptSpin(row, 20.5)
            var writes = unitWrites()
            compare(writes.length, 1)
            compare(writes[0][0], "/Settings/Ac/In/1/CurrentLimit")
            fuzzyCompare(Number(writes[0][1]), 20.5, 0.0001)
        }

        function test_donglePage() {
            service = "com.duraraverodiz.dongle.ble_page"
            TestTree.addService(service)
            produce({ "/ProductId": 0xA3A0, "/Mgmt/Connection": "Bluetooth", "/Connect": 1, "/Connected": false,
                      "/ConnectionProgress": 0, "/Dc/0/Voltage": 26.4, "/Dc/0/Temperature": 21 })
            var component = Qt.createComponent("DeviceListHarness.qml")
            window = component.createObject(null, { firstPage: null, width: 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/kxbus/PageSmartKxBusDongle.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            produce({ "/ConnectionProgress": 1, "/Connected": true })
            tryCompare(page, "itemsLoadAllowed", true)
            var values = null
            tryVerify(function () { values = findChild(page, "liveValues"); return values !== null })
            verify(!findChild(values, "stateRow").parent.visible)
            verify(findChild(values, "temperatureRow").visible)
            var voltage = findChild(page, "voltageText")
            tryCompare(voltage, "text", "26.40V")
            produce({ "/State": 9 })
            tryVerify(function () { return findChild(values, "stateRow").parent.visible })
            compare(findChild(values, "stateRow").text, "Inverting")
        }
        // Pictures for a person to look at, only when TC_SHOTS_DIR names a
        // folder: the unit page before and after the password, two
        // sub-pages, the system page, the dongle's settings and its page.
        function shot(name, theme) {
            wait(600)
            grabImage(window.contentItem).save(TestShotsDir + "/kxbus-" + name + "-" + theme + ".png")
        }
        function test_shots_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            var theme = data.theme === 1 ? "light" : "dark"
            VStyle.themeMode = data.theme
            var v = unitValues({ "/Ac/NumberOfAcInputs": 2, "/Devices/0/Settings/PreferRenewableEnergy": 0,
                                 "/RecoveringSettings/FileName": "/tmp/saved.vozo",
                                 "/RecoveringSettings/RequiredConfigLevel": 11,
                                 "/Devices/0/Settings/ResetRequired": 1,
                                 "/Devices/0/Settings/DisableCharger": 0, "/Devices/0/Settings/ChargeCurrent": 70,
                                 "/Devices/0/Settings/AbsorptionVoltage": 28.8, "/Devices/0/Settings/FloatVoltage": 27.6,
                                 "/Devices/0/Settings/RepeatedAbsorptionInterval": 10080,
                                 "/Devices/0/Settings/RepeatedAbsorptionTime": 60,
                                 "/Devices/0/Settings/MaximumAbsorptionTime": 480,
                                 "/Devices/0/Settings/TemperatureCompensationSlope": 0.0324,
                                 "/Devices/0/Settings/ChargeCharacteristic": 2, "/Devices/0/Settings/LithiumBattery": 0,
                                 "/Devices/0/Settings/EnableReducedFloat": 1,
                                 "/Devices/0/Settings/TubularPlateTractionCurve": 0,
                                 "/Devices/0/Settings/WeakAcInput": 0, "/Devices/0/Settings/DontStopAfter10hBulk": 0,
                                 "/Devices/0/Settings/Is60Hz": 0, "/Devices/0/Settings/AcCurrentLimit": 16,
                                 "/Devices/0/Settings/RemoteOverrulesAc1": 1,
                                 "/Devices/0/Settings/SecondInputCurrentLimit": 32,
                                 "/Devices/0/Settings/RemoteOverrulesAc2": 0,
                                 "/Devices/0/Settings/DynamicCurrentLimit": 0,
                                 "/Devices/0/Settings/BatteryCapacity": 200,
                                 "/Devices/0/Settings/SocWhenBulkfinished": 95,
                                 "/Devices/0/Settings/ChargeEfficiency": 0.9 })
            var page = openPage(v)
            var settings = settingsOf(page, "pageSettingsKxBus")
            shot("settings-password", theme)
            verify(settings._checkPassword("kvt"))
            shot("settings", theme)
            openSubPage(settings, "generalRow")
            shot("settings-general", theme)
            settings.stackView.pop(StackView.Immediate)
            openSubPage(settings, "chargerRow")
            shot("settings-charger", theme)
            window.destroy()
            window = null
            wait(0)

            TestTree.clear()
            TestTree.addService(service)
            page = openPage(unitValues({ "/Devices/NumberOfDorvas": 3, "/ShortIds": 7, "/Ac/NumberOfPhases": 3,
                                         "/Devices/0/Settings/ChargeEfficiency": 1,
                                         "/Devices/1/Settings/ChargeEfficiency": 1,
                                         "/Devices/2/Settings/FlashLeds": 1 }))
            settings = settingsOf(page, "pageSettingsKxbusSystem")
            verify(settings._checkPassword("kvt"))
            shot("system-settings", theme)
            window.destroy()
            window = null
            wait(0)

            service = "com.duraraverodiz.inverter.ble_shot"
            TestTree.clear()
            TestTree.addService(service)
            page = openPage(unitValues({ "/Mgmt/Connection": "Bluetooth", "/Settings/RemoteControlUsed": 3,
                                         "/Ac/NumberOfAcInputs": 2, "/Mode": 3,
                                         "/Settings/Ac/In/1/CurrentLimit": 16, "/Settings/Ac/In/2/CurrentLimit": 10 }))
            settingsOf(page, "pageSettingsSmartDorva")
            shot("dongle-inverter-settings", theme)
            window.destroy()
            window = null
            wait(0)

            service = "com.duraraverodiz.dongle.ble_shot"
            TestTree.clear()
            TestTree.addService(service)
            produce({ "/ProductId": 0xA3A0, "/Mgmt/Connection": "Bluetooth", "/Connect": 1, "/Connected": false,
                      "/ConnectionProgress": 0, "/Dc/0/Voltage": 26.4, "/Dc/0/Temperature": 21, "/State": 3 })
            window = Qt.createComponent("DeviceListHarness.qml").createObject(null, { firstPage: null, width: 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/kxbus/PageSmartKxBusDongle.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            produce({ "/ConnectionProgress": 1, "/Connected": true })
            var donglePage = window.stackView.currentItem
            tryCompare(donglePage, "itemsLoadAllowed", true)
            // What the dongle does not have answers with nothing, as over the air.
            tryVerify(function () { return donglePage.items !== null })
            var live = donglePage.items.live_data
            wait(100)
            for (var key in live) {
                var item = live[key]
                if (!item || item.objectName !== "ZUdiItem" || item.uid === "")
                    continue
                var known = { "/Dc/0/Voltage": 26.4, "/Dc/0/Temperature": 21, "/State": 3, "/ProductId": 0xA3A0 }
                var path = item.uid.substring(service.length)
                if (known[path] !== undefined)
                    TestTree.produce(item.uid, known[path])
                else
                    TestTree.produce(item.uid, undefined, KxQuickItem.Offline)
            }
            tryCompare(donglePage.items, "liveDataReady", true)
            shot("dongle-page", theme)
            VStyle.themeMode = 1
        }
    }
}

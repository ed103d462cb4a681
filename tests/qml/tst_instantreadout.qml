import QtQuick
import QtTest
import qml

// Instant readout over the test tree and a real product store: the value
// model, the alarm row's turns and colours, and the block under a device
// row with its fold state kept per product.
Item {
    id: top
    width: 480
    height: 600

    readonly property string service: "com.test.readout"
    readonly property var mpptProduct: ({ "broadcastDataComponent": "BroadcastDataMppt.qml" })

    Component {
        id: mpptComponent
        BroadcastDataMppt {}
    }

    // A small alarm table and set, for the three steps that every family's
    // getAlarms() runs.
    Component {
        id: framedComponent
        BroadcastData {
            id: framed
            readonly property QtObject table: QtObject {
                function getAlarmIfActive(item) {
                    return item.value === 2 ? { "id": item.bind, "name": "alarm " + item.bind, "level": 2 } : ""
                }
            }
            readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
                readonly property ZUdiItem second: ZUdiItem { bind: Utils.path(framed.bindPrefix, "/Alarms/B") }
                readonly property ZUdiItem first: ZUdiItem { bind: Utils.path(framed.bindPrefix, "/Alarms/A") }
            }
            readonly property ZUdiItem errorCode: ZUdiItem { bind: Utils.path(framed.bindPrefix, "/ErrorCode") }
            readonly property ZUdiItem flagItem: ZUdiItem { bind: Utils.path(framed.bindPrefix, "/Bms/Flags") }
            readonly property var errorMap: ({ "5": { "name": "error 5", "level": 3 } })
            readonly property var flagMap: ({ "15": { "name": "flag 15" }, "11": { "name": "flag 11" },
                                              "12": { "name": "flag 12" } })
            function getAlarms() {
                return collectAlarms(table, alarmItems, errorCode, errorMap, [{ "item": flagItem, "map": flagMap }])
            }
        }
    }

    Component {
        id: alarmRowComponent
        BroadcastDataAlarmDelegate { width: 300 }
    }

    Component {
        id: blockComponent
        Item {
            property string bindPrefix: "com.test.readout"
            property var product: null
            width: 400
            BroadcastDataProduct {}
        }
    }

    SignalSpy {
        id: changedSpy
        signalName: "instantReadoutChanged"
    }

    TestCase {
        id: testCase
        name: "InstantReadout"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
        }

        // A test that switches the language leaves the one before it here,
        // so that a failure does not carry its language into the next test.
        property var languageBefore: undefined

        function cleanup() {
            if (languageBefore === undefined)
                return
            // English shows the sources, as no translation does.
            Translations.selectLanguage(languageBefore === "" ? "en" : languageBefore)
            languageBefore = undefined
        }

        function cleanupTestCase() {
            TestTree.clear()
        }

        function texts(set) {
            const out = {}
            for (let i = 0; i < set.values.length; ++i) {
                const v = set.values[i]
                if (v.show)
                    out[v.name] = v.text
            }
            return out
        }

        function test_emptyPrefixBindsNothing() {
            TestTree.produce(uid("/Dc/0/Voltage"), 12.8)
            const set = createTemporaryObject(mpptComponent, top, { "bindPrefix": "" })
            compare(set.values.length, 7)
            compare(Object.keys(texts(set)).length, 0)
            compare(set.customName, "")
            compare(set.getAlarms().length, 0)
            verify(set.getAlarms() !== set.getAlarms(), "a new list at each call")
        }

        function test_mpptTexts_data() {
            return [
                { tag: "yield below 1 kWh", path: "/History/Daily/0/Yield", value: 0.35, name: "Yield today", text: "350Wh" },
                { tag: "yield in kWh", path: "/History/Daily/0/Yield", value: 1.234, name: "Yield today", text: "1.23kWh" },
                { tag: "state", path: "/State", value: 3, name: "State", text: "Bulk" },
                { tag: "state without a row", path: "/State", value: 77, name: "State", text: "Unknown" },
                { tag: "battery voltage", path: "/Dc/0/Voltage", value: 12.845, name: "Battery voltage", text: "12.85V" },
                { tag: "power", path: "/Yield/Power", value: 245.4, name: "Power", text: "245W" },
                { tag: "load current", path: "/Load/I", value: 3.04, name: "Load current", text: "3.0A" },
                { tag: "battery current", path: "/Dc/0/Current", value: 7.5, name: "Current", text: "7.50A" }
            ]
        }

        function test_mpptTexts(data) {
            TestTree.produce(uid(data.path), data.value)
            TestTree.produce(uid("/CustomName"), "Roof")
            const set = createTemporaryObject(mpptComponent, top, { "bindPrefix": top.service })
            tryCompare(set, "customName", "Roof")
            const shown = texts(set)
            compare(Object.keys(shown).length, 1, JSON.stringify(shown))
            compare(shown[data.name], data.text)
        }

        function test_notifiesOnlyWhileValid() {
            TestTree.produce(uid("/Dc/0/Voltage"), 12.8)
            const set = createTemporaryObject(mpptComponent, top, { "bindPrefix": top.service })
            changedSpy.target = set
            changedSpy.clear()
            TestTree.produce(uid("/Dc/0/Voltage"), 12.9)
            tryVerify(() => changedSpy.count > 0)
            TestTree.remove(uid("/Dc/0/Voltage"))
            tryVerify(() => !set.values[0].show)
            changedSpy.clear()
            wait(50)
            compare(changedSpy.count, 0, "turning invalid notifies nothing")
            TestTree.produce(uid("/Dc/0/Voltage"), 13.1)
            tryVerify(() => changedSpy.count > 0)
        }

        function test_mpptAlarmIsTheErrorCode() {
            TestTree.produce(uid("/ErrorCode"), 0)
            const set = createTemporaryObject(mpptComponent, top, { "bindPrefix": top.service })
            tryVerify(() => set.errorCode.valid)
            compare(set.getAlarms().length, 0)
            TestTree.produce(uid("/ErrorCode"), 116)
            tryCompare(set.errorCode, "value", 116)
            const alarms = set.getAlarms()
            compare(alarms.length, 1)
            compare(alarms[0].name, "#116 Calibration data lost")
            compare(alarms[0].level, AlarmsAndErrors.EventLevel.Error)
            TestTree.produce(uid("/ErrorCode"), 9999)
            tryCompare(set.errorCode, "value", 9999)
            compare(set.getAlarms().length, 0, "a code without a row")
        }

        function test_alarmStepsInOrder() {
            TestTree.produce(uid("/Alarms/A"), 2)
            TestTree.produce(uid("/Alarms/B"), 2)
            TestTree.produce(uid("/ErrorCode"), 5)
            TestTree.produce(uid("/Bms/Flags"), 0x9800)
            const set = createTemporaryObject(framedComponent, top, { "bindPrefix": top.service })
            tryVerify(() => set.flagItem.valid && set.errorCode.valid)
            compare(set.getAlarms().map(a => a.name),
                    ["alarm " + uid("/Alarms/B"), "alarm " + uid("/Alarms/A"), "error 5", "flag 11", "flag 12", "flag 15"])
            TestTree.produce(uid("/ErrorCode"), "toString")
            TestTree.produce(uid("/Bms/Flags"), 0)
            TestTree.produce(uid("/Alarms/B"), 1)
            tryCompare(set.flagItem, "value", 0)
            compare(set.getAlarms().map(a => a.name), ["alarm " + uid("/Alarms/A")])
        }

        // `service` stands for a device reached otherwise than the default
        // one, such as through a gateway.
        function makeSet(file, values, service) {
            const prefix = service || top.service
            if (prefix !== top.service)
                TestTree.addService(prefix)
            for (const path in values)
                TestTree.produce(Utils.path(prefix, path), values[path])
            const component = Qt.createComponent("qrc:/qml/instantreadout/" + file)
            compare(component.status, Component.Ready, component.errorString())
            return createTemporaryObject(component, top, { "bindPrefix": prefix })
        }

        // What each family's set shows for what its device reports: texts
        // and the rows that stay hidden.
        function test_familySets_data() {
            return [
                { tag: "monitor charging, no time to go", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Current": 2.0, "/Soc": 57 }, shown: { "Remaining time": "\u221E" } },
                { tag: "monitor charging, no charge", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Current": 2.0, "/Soc": 0 }, shown: { "Remaining time": "--" } },
                { tag: "monitor as a meter hides the time", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Current": 2.0, "/Settings/MonitorMode": 1, "/TimeToGo": 3700 },
                  hidden: ["Remaining time"] },
                { tag: "time to go in days", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Current": -2.0, "/TimeToGo": 90000 }, shown: { "Remaining time": "1d 1h" } },
                { tag: "time to go in hours", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Current": -2.0, "/TimeToGo": 3700 }, shown: { "Remaining time": "1h 1m" } },
                { tag: "time to go in seconds", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Current": -2.0, "/TimeToGo": 59 }, shown: { "Remaining time": "59s" } },
                { tag: "power in watts", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Voltage": 12.5, "/Dc/0/Current": -3.2 }, shown: { "Power": "-40W", "Battery voltage": "12.50V" } },
                { tag: "power in kilowatts", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Voltage": 24, "/Dc/0/Current": 514.4 }, shown: { "Power": "12.3kW" } },
                { tag: "power without a current", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Dc/0/Voltage": 24 }, hidden: ["Power", "Remaining time"] },
                { tag: "charger with one output", file: "BroadcastDataSmartCharger.qml",
                  values: { "/Dc/0/Voltage": 13.2, "/Dc/0/Current": 4.5 },
                  shown: { "Battery voltage": "13.20V", "Current": "4.50A" }, hidden: ["Output 2", "Output 3", "Current 2", "Current 3"] },
                { tag: "charger with three outputs", file: "BroadcastDataSmartCharger.qml",
                  values: { "/Dc/0/Voltage": 13.2, "/Dc/1/Voltage": 13.1, "/Dc/2/Voltage": 13.0,
                            "/Dc/0/Current": 4.5, "/Dc/1/Current": 1.25, "/Dc/2/Current": 0.5 },
                  shown: { "Output 1": "13.20V", "Output 2": "13.10V", "Output 3": "13.00V",
                           "Current 1": "4.50A", "Current 2": "1.25A", "Current 3": "0.50A" } },
                { tag: "DC-DC converter", file: "BroadcastDataDcDcConverter.qml",
                  values: { "/Dc/0/Voltage": 13.62, "/Pv/V": 24.1, "/State": 3 },
                  shown: { "Output voltage": "13.62V", "Input voltage": "24.10V", "State": "Bulk" } },
                { tag: "buck-boost searching reads off", file: "BroadcastDataBuckBoost.qml",
                  values: { "/State": 1 }, shown: { "State": "Off" } },
                { tag: "buck-boost input takes the output's sign", file: "BroadcastDataBuckBoost.qml",
                  values: { "/Dc/0/Current": -2.5, "/Dc/In/I": 3.1 }, shown: { "Input current": "-3.10A", "Output current": "-2.50A" } },
                { tag: "buck-boost input positive", file: "BroadcastDataBuckBoost.qml",
                  values: { "/Dc/0/Current": 2.5, "/Dc/In/I": -3.1 }, shown: { "Input current": "3.10A" } },
                { tag: "switch on", file: "BroadcastDataSmartGuldren.qml",
                  values: { "/State": 0xF9, "/Load/State": 1 }, shown: { "State": "On", "Output": "On" } },
                { tag: "switch testing", file: "BroadcastDataSmartGuldren.qml",
                  values: { "/State": 0xFB, "/Load/State": 2 }, shown: { "State": "Test", "Output": "Off" } },
                { tag: "switch in another state", file: "BroadcastDataSmartGuldren.qml",
                  values: { "/State": 0x02, "/Load/State": 0 }, shown: { "State": "Unknown", "Output": "Off" } },
                { tag: "battery cells", file: "BroadcastDataPramel.qml",
                  values: { "/Dc/0/Voltage": 13.24, "/Dc/0/0/Voltage": 3.30, "/Dc/0/1/Voltage": 3.32,
                            "/Dc/0/2/Voltage": 3.34, "/Dc/0/3/Voltage": 3.28 },
                  shown: { "Highest cell": "3.34V", "Average cell": "3.31V", "Lowest cell": "3.28V" } },
                { tag: "battery cells at the range's ends", file: "BroadcastDataPramel.qml",
                  values: { "/Dc/0/Voltage": 13.24, "/Dc/0/0/Voltage": 2.6 + 1.26, "/Dc/0/1/Voltage": 3.32,
                            "/Dc/0/2/Voltage": 3.34, "/Dc/0/3/Voltage": 2.6 },
                  shown: { "Highest cell": ">3.85V", "Average cell": "--", "Lowest cell": "<2.61V" } },
                // The decoder's top and bottom codes: 386 and 260 hundredths.
                { tag: "battery cells at the decoded range's ends", file: "BroadcastDataPramel.qml",
                  values: { "/Dc/0/Voltage": 13.24, "/Dc/0/0/Voltage": 386 / 100, "/Dc/0/1/Voltage": 3.32,
                            "/Dc/0/2/Voltage": 3.34, "/Dc/0/3/Voltage": 260 / 100 },
                  shown: { "Highest cell": ">3.85V", "Average cell": "--", "Lowest cell": "<2.61V" } },
                { tag: "battery cells a hundredth inside the range", file: "BroadcastDataPramel.qml",
                  values: { "/Dc/0/Voltage": 13.24, "/Dc/0/0/Voltage": 3.85, "/Dc/0/1/Voltage": 3.32,
                            "/Dc/0/2/Voltage": 3.34, "/Dc/0/3/Voltage": 2.61 },
                  shown: { "Highest cell": "3.85V", "Lowest cell": "2.61V" } },
                { tag: "battery with a cell missing", file: "BroadcastDataPramel.qml",
                  values: { "/Dc/0/Voltage": 13.24, "/Dc/0/0/Voltage": 3.30, "/Dc/0/1/Voltage": 3.32,
                            "/Dc/0/2/Voltage": 3.34, "/Balancer/Status": 2 },
                  shown: { "Cell balance": "Balancing" }, hidden: ["Highest cell", "Average cell", "Lowest cell"] },
                { tag: "alternator sensor", file: "BroadcastDataRavindel.qml",
                  values: { "/Alternator/Voltage": 14.1, "/Speed": 2400 }, shown: { "Alternator voltage": "14.10V", "Alternator speed": "2400RPM" } },
                { tag: "compact bms charging", file: "BroadcastDataBms.qml",
                  values: { "/Dc/0/Current": 3.5, "/Soc": 80, "/Dc/0/Temperature": 21 },
                  shown: { "Current": "3.50A", "Remaining time": "\u221E", "Battery temp.": "21\u00B0C" } },
                { tag: "modular bms names its temperature otherwise", file: "BroadcastDataTavokRezurOVA.qml",
                  values: { "/Dc/0/Temperature": 21, "/Dc/0/Current": -1.0, "/TimeToGo": 59 },
                  shown: { "Temperature": "21\u00B0C", "Remaining time": "59s" }, hidden: ["Battery temp."] },
                { tag: "alternator bms control lines", file: "BroadcastDataRezurOVA.qml",
                  values: { "/Io/AllowToCharge": 1, "/Io/AllowToDischarge": 0, "/Load/CurrentPercentage": 45, "/Pv/V": 13.9 },
                  shown: { "BMS ATC": "On", "BMS ATD": "Off", "Charge current": "45%", "Alternator/Starter": "13.90V" },
                  hidden: ["BMS remote"] },
                { tag: "inverter over Bluetooth reads L1", file: "BroadcastDataInverter.qml",
                  values: { "/Ac/Out/L1/P": 410, "/Ac/Out/L1/S": 450, "/Ac/In/1/L1/P": 120, "/Settings/Ess/Mode": 4 },
                  shown: { "AC Load": "410W", "AC Input": "120W" }, hidden: ["Total Power"] },
                { tag: "inverter without real power shows the apparent", file: "BroadcastDataInverter.qml",
                  values: { "/Ac/Out/L1/S": 450, "/History/Daily/0/Yield": 1.5 }, shown: { "AC Load": "450W", "Yield today": "1.50kWh" } },
                { tag: "inverter through a gateway on L3", file: "BroadcastDataInverter.qml", service: "com.test.readout.mqtt",
                  values: { "/Settings/System/AcPhase": 2, "/Ac/Out/L1/P": 410, "/Ac/Out/L3/P": 333, "/Ac/In/1/L3/P": 222 },
                  shown: { "AC Load": "333W", "AC Input": "222W" } },
                { tag: "inverter set to a phase it has no item for", file: "BroadcastDataInverter.qml", service: "com.test.readout.mqtt",
                  values: { "/Settings/System/AcPhase": 5, "/Ac/Out/L1/P": 410, "/Dc/0/Voltage": 24.1 },
                  shown: { "Battery voltage": "24.10V" }, hidden: ["AC Load", "AC Input"] },
                { tag: "inverter as PV inverter through a gateway", file: "BroadcastDataInverter.qml", service: "com.test.readout.mqtt",
                  values: { "/Settings/Ess/Mode": 4, "/Dc/0/Voltage": 24.1, "/Ac/Power": 1500, "/Ac/L2/Energy/Forward": 12,
                            "/StatusCode": 3, "/Position": 2 },
                  shown: { "Total Power": "1500W", "L2 Energy": "12kWh", "Status": "Startup 3", "Position": "AC input 2" },
                  hidden: ["Battery voltage"] },
                { tag: "PV inverter running", file: "BroadcastDataInverter.qml", service: "com.test.readout.mqtt",
                  values: { "/Settings/Ess/Mode": 4, "/StatusCode": 7 }, shown: { "Status": "Running" } },
                { tag: "PV inverter status without a text", file: "BroadcastDataAlvestInverter.qml", service: "com.test.readout.mqtt",
                  values: { "/Settings/Ess/Mode": 4, "/StatusCode": 11 }, shown: { "Status": "--" } },
                { tag: "HS unit on one phase", file: "BroadcastDataDorvaHS.qml",
                  values: { "/Ac/Out/L1/P": 1200, "/Dc/0/HighVoltage": 51.6 },
                  shown: { "AC Output": "1200W", "Battery voltage": "52V" } },
                { tag: "HS unit on three phases", file: "BroadcastDataDorvaHS.qml",
                  values: { "/Ac/Out/L1/P": 1200, "/Ac/Out/L2/P": 800, "/Ac/Out/L3/P": 0, "/Ac/In/1/L1/P": 15 },
                  shown: { "AC Output": "2000W", "AC Input": "15W" } },
                { tag: "bus system sustains in float", file: "BroadcastDataKxbusSystem.qml",
                  values: { "/State": 5, "/Dc/0/PreferRenewableEnergy": 1 }, shown: { "State": "Sustain" } },
                { tag: "bus system in float", file: "BroadcastDataKxbusSystem.qml",
                  values: { "/State": 5, "/Dc/0/PreferRenewableEnergy": 0 }, shown: { "State": "Float" } },
                { tag: "bus system on its second input", file: "BroadcastDataKxbusSystem.qml",
                  values: { "/Ac/ActiveIn/ActiveInput": 1, "/Ac/In/1/L1/P": 10, "/Ac/In/2/L1/P": 20, "/Ac/Out/L1/P": 30, "/Ac/Out/P": 90 },
                  shown: { "AC Input 2": "20W", "AC Load": "90W" }, hidden: ["AC Input 1"] },
                { tag: "split-phase meter", file: "BroadcastDataEnergyMeter.qml",
                  values: { "/Settings/EnergyMeter/PhaseConfiguration": 4, "/Ac/L1/Power": 100, "/Ac/L3/Power": 300, "/Ac/Power": 400 },
                  shown: { "L1 Power": "100W", "L2 Power": "--", "Total Power": "400W" }, hidden: ["L3 Power"] },
                { tag: "meter without a configuration", file: "BroadcastDataEnergyMeter.qml",
                  values: { "/Ac/L1/Power": 100, "/Ac/Power": 400 }, shown: { "Total Power": "400W" }, hidden: ["L1 Power"] },
                { tag: "charging station charging", file: "BroadcastEVCS.qml",
                  values: { "/Status": 2, "/Ac/L1/Power": 2300, "/Ac/L2/Power": 2300, "/Ac/L3/Power": 2300 },
                  shown: { "Status": "Charging", "Power": "6.90kW" } },
                { tag: "charging station in an unknown state", file: "BroadcastEVCS.qml",
                  values: { "/Status": 17, "/Ac/L1/Power": 2300, "/Ac/L2/Power": 2300 },
                  shown: { "Status": "Unknown state (17)" }, hidden: ["Power"] },
                { tag: "charging station automatic", file: "BroadcastEVCS.qml",
                  values: { "/Mode": 1, "/Current": 6.4, "/SetCurrent": 10 }, shown: { "Charging current": "6A" } },
                { tag: "charging station scheduled", file: "BroadcastEVCS.qml",
                  values: { "/Mode": 2, "/Current": 6.4 }, shown: { "Charging current": "6.40A" } },
                { tag: "charging station manual", file: "BroadcastEVCS.qml",
                  values: { "/Mode": 0, "/Current": 6.4, "/SetCurrent": 10 }, shown: { "Charging current": "10A" } },
                { tag: "test product", file: "BroadcastDataTestApplication.qml",
                  values: { "/Uptime": 3600, "/Dc/0/Temperature": 30 }, shown: { "Uptime": "3600s", "Temperature": "30\u00B0C" } }
            ]
        }

        function test_familySets(data) {
            const set = makeSet(data.file, data.values, data.service)
            const shownNames = Object.keys(data.shown || {})
            tryVerify(() => shownNames.every(n => texts(set)[n] === data.shown[n]), 3000,
                      JSON.stringify(texts(set)))
            const shown = texts(set)
            for (const name of (data.hidden || []))
                verify(shown[name] === undefined, name + " shown: " + JSON.stringify(shown))
        }

        function test_familyAlarms_data() {
            return [
                { tag: "monitor alarm items in order", file: "BroadcastDataBatteryMonitor.qml",
                  values: { "/Alarms/FuseBlown": 2, "/Alarms/LowSoc": 1, "/Alarms/HighVoltage": 0 },
                  names: ["Low SOC", "Fuse blown"] },
                { tag: "alternator sensor has none", file: "BroadcastDataRavindel.qml",
                  values: { "/ErrorCode": 116, "/Alarms/LowVoltage": 2 }, names: [] },
                { tag: "battery sensor has none", file: "BroadcastDataQuiltar.qml",
                  values: { "/ErrorCode": 116 }, names: [] },
                { tag: "compact bms alarm before error", file: "BroadcastDataBms.qml",
                  values: { "/ErrorCode": 5, "/Alarms/HighCurrent": 2 },
                  names: ["A-B02: High current", "E-B05: Battery configuration invalid"] },
                { tag: "compact bms warning", file: "BroadcastDataBms.qml",
                  values: { "/Alarms/HighCurrent": 1, "/Alarms/HighBatteryTemperature": 0 }, names: ["W-B02: High current"] },
                { tag: "modular bms reads seven items", file: "BroadcastDataTavokRezurOVA.qml",
                  values: { "/Alarms/HighBatteryTemperature": 2, "/Alarms/LowBankVoltage": 2 }, names: [] },
                { tag: "alternator bms flags after the alarms", file: "BroadcastDataRezurOVA.qml",
                  values: { "/Bms/Flags": 0x9800, "/Alarms/ShortCircuit": 2 },
                  names: ["A-A12: Short circuit", "A-B11: Under voltage", "W-B12: Under voltage warning", "A-B15: Over temperature"] },
                { tag: "current-limiting bms short circuit warning", file: "BroadcastDataZezurORODA.qml",
                  values: { "/Alarms/ShortCircuit": 1 }, names: ["W-A12: Short circuit"] },
                { tag: "meter phase rotation then error", file: "BroadcastDataEnergyMeter.qml",
                  values: { "/Alarms/PhaseRotation": 1, "/ErrorCode": 119 },
                  names: ["Wrong phase rotation detected", "#119 Settings data lost"] },
                { tag: "charging station errors then warnings", file: "BroadcastEVCS.qml",
                  values: { "/Devices/0/Errors": 0x40100001, "/Devices/0/Warnings": 1 },
                  names: ["E-01: GND not present.", "E-31: Welded contacts L1", "W-101: Initial setup not completed"] },
                { tag: "bus system alarms without a phase prefix", file: "BroadcastDataKxbusSystem.qml",
                  values: { "/Alarms/PhaseRotation": 1, "/Alarms/L1/Overload": 2 },
                  names: ["Phase rotation warning", "Overload alarm"] },
                { tag: "inverter has no low-temperature row", file: "BroadcastDataInverter.qml",
                  values: { "/Alarms/LowTemperature": 2, "/Alarms/Overload": 1, "/ErrorCode": 2 },
                  names: ["Overload warning", "#2 Battery voltage too high"] },
                { tag: "test product has none", file: "BroadcastDataTestApplication.qml",
                  values: { "/ErrorCode": 119 }, names: [] }
            ]
        }

        function test_familyAlarms(data) {
            const set = makeSet(data.file, data.values, data.service)
            tryVerify(() => set.getAlarms().length === data.names.length, 3000)
            wait(20)
            compare(set.getAlarms().map(a => a.name), data.names)
        }

        // A polled meter reports its error code again and again: each time
        // the set makes a new list of the same alarms, which keep their turn.
        function test_sameAlarmsKeepTheirTurn() {
            const set = makeSet("BroadcastDataEnergyMeter.qml", { "/Alarms/PhaseRotation": 1, "/ErrorCode": 119 })
            tryVerify(() => set.getAlarms().length === 2)
            const row = createTemporaryObject(alarmRowComponent, top)
            const turn = findChild(row, "turnTimer")
            row.value = set.getAlarms()
            turn.interval = 100
            turn.restart()
            tryCompare(row, "valueIndex", 1, 1000)
            turn.interval = 60000
            compare(row.text, "#119 Settings data lost")
            TestTree.produce(uid("/ErrorCode"), 119)
            row.value = set.getAlarms()
            compare(row.valueIndex, 1)
            compare(row.text, "#119 Settings data lost")
            // One alarm fewer is another list: it starts again.
            TestTree.produce(uid("/Alarms/PhaseRotation"), 0)
            tryVerify(() => set.getAlarms().length === 1)
            row.value = set.getAlarms()
            compare(row.valueIndex, 0)
            compare(row.text, "#119 Settings data lost")
        }

        function test_alarmLevels_data() {
            return [
                { tag: "warning", level: 1, name: "Warning", color: "#008080", width: 16 },
                { tag: "alarm", level: 2, name: "Alarm", color: "#fe8d01", width: 16 },
                { tag: "error", level: 3, name: "Error", color: "#ff0000", width: 16 },
                { tag: "pre-alarm", level: 4, name: "Alarm", color: "#008080", width: 16 },
                { tag: "no level", level: undefined, name: "", color: String(VStyle.normalTextColor), width: 2 }
            ]
        }

        function test_alarmLevels(data) {
            const row = createTemporaryObject(alarmRowComponent, top)
            const entry = { "name": "Low battery" }
            if (data.level !== undefined)
                entry.level = data.level
            row.value = [entry]
            verify(!row.show)
            tryCompare(row, "show", true, 1500)
            compare(row.text, "Low battery")
            compare(row.name, data.name)
            verify(Qt.colorEqual(row.getLineColor(), data.color), String(row.getLineColor()))
            const line = findChild(row, "markerLine")
            tryCompare(line, "width", data.width, 1500)
            tryVerify(() => Qt.colorEqual(line.color, data.color), 2000)
            verify(!findChild(row, "counter").visible, "no counter for one alarm")
        }

        function test_alarmsTakeTurns() {
            const row = createTemporaryObject(alarmRowComponent, top)
            const turn = findChild(row, "turnTimer")
            row.value = [{ "name": "a", "level": 1 }, { "name": "b", "level": 3 }, { "name": "c", "level": 2 }]
            tryCompare(row, "show", true, 1500)
            // Each turn as the timer takes it: polled, a turn is missed when
            // the test is held off for longer than one.
            const shown = () => row.valueIndex + ":" + row.text + ":" + row.name
            const seen = [shown()]
            turn.triggered.connect(() => seen.push(shown()))
            turn.interval = 150
            turn.restart()
            tryVerify(() => seen.length >= 5, 5000)
            compare(seen.slice(0, 5), ["0:a:Warning", "1:b:Error", "2:c:Alarm", "0:a:Warning", "1:b:Error"])
            tryVerify(() => findChild(row, "counter").visible)
            tryCompare(findChild(row, "counterLabel"), "text", String(row.valueIndex + 1))

            // Another list of the same length starts again at its first entry
            // and stays shown.
            turn.interval = 60000
            tryVerify(() => row.valueIndex !== 0)
            row.value = [{ "name": "x", "level": 2 }, { "name": "y", "level": 2 }, { "name": "z", "level": 2 }]
            compare(row.valueIndex, 0)
            compare(row.text, "x")
            verify(row.show)

            // An empty list hides at once; a pending show is cancelled.
            row.value = []
            verify(!row.show)
            verify(!turn.running)
            row.value = [{ "name": "again", "level": 1 }]
            row.value = []
            wait(1200)
            verify(!row.show)
        }

        function makeBlock(product, key) {
            TestTree.produce(uid("/Description2"), "BLE " + key)
            TestTree.produce(uid("/Dc/0/Voltage"), 12.8)
            TestTree.produce(uid("/Yield/Power"), 120)
            const host = createTemporaryObject(blockComponent, top, { "product": product })
            return host.children[0]
        }

        function test_blockWithoutSetStaysHidden() {
            const block = makeBlock({ "broadcastDataComponent": "" }, "C0:FF:EE:00:00:01")
            wait(100)
            verify(!block.show)
            compare(block.height, 0)
            compare(findChild(block, "dataLoader").source.toString(), "")
        }

        function test_foldStateKeptPerProduct() {
            const key = "C0:FF:EE:00:00:02"
            ProductDB.syncKnownProducts("HQ2299ABCDE", 0xA060, "Roof charger", key, 0)
            compare(ProductDB.getProductBroadcastDisplayMode(key) > 0, false)
            let block = makeBlock(top.mpptProduct, key)
            tryVerify(() => block.broadCastDataReady && block.broadcastDataAvailable)
            compare(block.productKey, key)
            compare(block.state, "folded")
            tryCompare(block, "height", 24)
            const button = findChild(block, "moreButton")
            compare(findChild(block, "moreGlyph").name, "unfold_more")
            mouseClick(button)
            compare(block.state, "unfolded")
            compare(findChild(block, "moreGlyph").name, "unfold_less")
            compare(ProductDB.getProductBroadcastDisplayMode(key), 1)
            // Both rows fit on one line of the flow.
            tryCompare(block, "height", 36)

            block.parent.destroy()
            block = makeBlock(top.mpptProduct, key)
            tryCompare(block, "state", "unfolded")

            // A product the store does not know starts folded and stores nothing.
            block.parent.destroy()
            block = makeBlock(top.mpptProduct, "C0:FF:EE:00:00:99")
            tryVerify(() => block.broadcastDataAvailable)
            compare(block.state, "folded")
            compare(ProductDB.getProductBroadcastDisplayMode("C0:FF:EE:00:00:99"), -1)
        }

        // Folded, the block shows one line of the flow, 442 px wide under a
        // device row of 480. A long state text takes the room its short
        // neighbours leave: not cut, and no value pushed onto the hidden
        // second line.
        function test_longStateTextKeepsItsRoom_data() {
            return [
                { "tag": "German absorption", "language": "de", "state": 4, "text": "Konstantspannung" },
                { "tag": "German bulk", "language": "de", "state": 3, "text": "Konstantstrom" },
                { "tag": "English float", "language": "en", "state": 5, "text": "Float" }
            ]
        }

        function test_longStateTextKeepsItsRoom(data) {
            languageBefore = Translations.selectedLanguage
            Translations.selectLanguage(data.language)
            TestTree.produce(uid("/State"), data.state)
            TestTree.produce(uid("/History/Daily/0/Yield"), 2.5)
            const block = makeBlock(top.mpptProduct, "C0:FF:EE:00:00:04")
            block.parent.width = 480 - 16
            tryVerify(() => block.broadCastDataReady && block.broadcastDataAvailable)
            compare(block.state, "folded")
            const rows = findChild(block, "valueRows")
            tryCompare(rows, "count", 7)
            let shown = 0
            for (let i = 0; i < rows.count; ++i) {
                const row = rows.itemAt(i)
                if (!row.shown)
                    continue
                ++shown
                const label = findChild(row, "textLabel")
                tryVerify(() => label.text !== "", 1000, row.name)
                verify(!label.truncated, row.name + ": " + label.text + " cut")
                compare(row.y, 0, row.name + " left the first line")
                verify(row.x + row.width <= block.flow.width, row.name)
            }
            compare(shown, 4)
            compare(findChild(rows.itemAt(2), "textLabel").text, data.text)
        }

        // A radio link's values hide when a page lets go of the device and
        // come back with the next value; hidden, they take no room, also
        // when the link drops while the list is off screen (the list hides
        // itself for a moment when it comes back). A wired device goes on
        // reporting its values, often the same ones, and hides nothing.
        function test_disconnection_data() {
            return [
                { "tag": "radio link", "connection": "Bluetooth", "offScreen": false, "hides": true },
                { "tag": "radio link, dropped off screen", "connection": "Bluetooth", "offScreen": true,
                  "hides": true },
                { "tag": "serial line, dropped off screen", "connection": "Serial", "offScreen": true,
                  "hides": false }
            ]
        }

        function test_disconnection(data) {
            TestTree.produce(uid("/Connect"), 1)
            TestTree.produce(uid("/Mgmt/Connection"), data.connection)
            const block = makeBlock(top.mpptProduct, "C0:FF:EE:00:00:03")
            tryVerify(() => block.broadcastDataAvailable)
            const rows = () => Array.prototype.filter.call(block.flow.children,
                                                           c => c.objectName === "valueRow" && c.visible).length
            const button = findChild(block, "moreButton")
            tryCompare(block, "connect", true)
            compare(rows(), 2)
            tryCompare(block, "height", 24)
            if (data.offScreen) {
                block.parent.visible = false
                // The flow has laid out its hidden rows before the link drops.
                waitForItemPolished(block.flow)
            }
            TestTree.produce(uid("/Connect"), 0)
            tryCompare(block, "connect", false)
            block.parent.visible = true
            if (data.hides) {
                compare(block.disconnecting, true)
                compare(rows(), 0)
                tryCompare(block, "height", 0)
                verify(!button.visible)
                TestTree.produce(uid("/Yield/Power"), 121)
                tryCompare(block, "disconnecting", false)
            }
            compare(block.disconnecting, false)
            compare(rows(), 2)
            tryCompare(block, "height", 24)
            verify(button.visible)
        }
    }
}

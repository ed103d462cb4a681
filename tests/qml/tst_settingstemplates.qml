import QtQuick
import QtTest
import qml

// Every setting a family's settings pages write is listed in the family's
// built-in template, which is all a restore brings back. The pages are made
// over the family's item set and their rows are walked for the items they
// write; the template is read by the program's own reader.
Item {
    id: top
    width: 400
    height: 900

    property bool isDemoProduct: false
    property bool isBatteryMonitor: true

    TestCase {
        id: testCase
        name: "SettingsTemplates"
        when: windowShown

        readonly property string service: "com.test.family"

        Component { id: solarItems; ZUdiItemsSolarCharger {} }
        Component { id: monitorItems; ZUdiItemsBatteryMonitor {} }
        Component { id: shuntItems; ZUdiItemsTavokLodrik {} }
        Component { id: irradianceItems; ZUdiItemsBrevan {} }
        Component { id: modularBmsItems; ZUdiItemsTavokRezurOVA {} }
        Component { id: ionBmsItems; ZUdiItemsTavokIonBMS {} }
        Component { id: qfItems; ZUdiItemsRodavaviDA {} }
        Component { id: hsItems; ZUdiItemsDorvaHS {} }

        Component { id: solarRoot; PageSettingsSolarCharger {} }
        Component { id: solarBattery; PageSettingsSolarChargerBattery {} }
        Component { id: solarDisplay; PageSettingsSolarChargerDisplay {} }
        Component { id: solarLoad; PageSettingsSolarChargerLoad {} }
        Component { id: solarRelay; PageSettingsSolarChargerRelay {} }
        Component { id: solarRx; PageSettingsSolarChargerRxPort {} }
        Component { id: solarTx; PageSettingsSolarChargerTxPort {} }
        Component { id: solarSolar; PageSettingsSolarChargerSolar {} }
        Component { id: solarStreetLight; PageSettingsSolarChargerStreetLight {} }
        Component { id: monitorRoot; PageSettingsBatteryMonitor {} }
        Component { id: monitorBattery; PageSettingsBatteryMonitorBattery {} }
        Component { id: monitorAlarm; PageSettingsBatteryMonitorAlarm {} }
        Component { id: monitorRelay; PageSettingsBatteryMonitorRelay {} }
        Component { id: monitorDisplay; PageSettingsBatteryMonitorDisplay {} }
        Component { id: monitorMisc; PageSettingsBatteryMonitorMisc {} }
        Component { id: shuntRoot; PageSettingsTavokLodrik {} }
        Component { id: shuntBattery; PageSettingsTavokLodrikBattery {} }
        Component { id: irradianceRoot; PageSettingsBrevan {} }
        Component { id: modularBmsRoot; PageSettingsTavokRezurOVA {} }
        Component { id: ionBmsRoot; PageSettingsTavokIonBMS {} }
        Component { id: qfRoot; PageSettingsRodavaviDA {} }
        Component { id: qfGeneral; PageSettingsRodavaviDAGeneral {} }
        Component { id: qfBattery; PageSettingsRodavaviDABattery {} }
        Component { id: qfDynCutoff; PageSettingsRodavaviDADynCutoff {} }
        Component { id: qfEss; PageSettingsRodavaviDAEss {} }
        Component { id: hsRoot; PageSettingsDorvaHS {} }
        Component { id: hsGeneral; PageSettingsDorvaHSGeneral {} }
        Component { id: hsEss; PageSettingsDorvaHSEss {} }
        Component { id: invGrid; PageSettingsRodavaviDAGrid {} }
        Component { id: invGridProtection; PageSettingsRodavaviDAGridInterfaceProtection {} }
        Component { id: invGridReconnect; PageSettingsRodavaviDAGridReconnect {} }
        Component { id: invGridNormal; PageSettingsRodavaviDAGridNormalConnect {} }
        Component { id: invGridFrequency; PageSettingsRodavaviDAGridFrequencyResponse {} }
        Component { id: invGridVoltage; PageSettingsRodavaviDAGridVoltageResponse {} }
        Component { id: invGridReactive; PageSettingsRodavaviDAGridReactivePower {} }
        Component { id: invGridLfsmo; PageSettingsRodavaviDAGridLfsmo {} }
        Component { id: invInverter; PageSettingsRodavaviDAInverter {} }
        Component { id: invRelay; PageSettingsRodavaviDARelay {} }
        Component { id: invAux; PageSettingsRodavaviDAAuxInput {} }
        Component { id: invAcInput; PageSettingsRodavaviDAAcInput {} }
        Component { id: invSystem; PageSettingsRodavaviDASystem {} }

        // Written by the pages but not settings a file carries: commands
        // (synchronise, zero current, clear history, manual equalisation),
        // the live state of charge and relay state a user may set, and the
        // clock the street light keeps (a file restored later would set it
        // back in time), and the limits an inverter/charger reports for its
        // AC input currents, which bound the rows that write them.
        readonly property var notSettings: ["/Settings/Synchronize", "/Settings/SetZeroCurrent",
            "/History/Clear", "/Link/Command", "/Soc", "/Relay/0/State",
            "/Settings/StreetLight/RtcTime", "/Ac/In/1/CurrentLimitMin", "/Ac/In/1/CurrentLimitMax",
            "/Ac/In/2/CurrentLimitMin", "/Ac/In/2/CurrentLimitMax"]

        // The program hands the catalogue its helper before any page exists.
        function initTestCase() {
            Products.ProductsHelper = ProductsHelper
        }

        function init() {
            TestTree.addService(service)
        }

        function cleanup() {
            TestTree.clear()
        }

        // Every item a row of `object` or below writes, by path below the service.
        function writtenPaths(object, seen, out) {
            if (!object || seen.indexOf(object) !== -1)
                return
            seen.push(object)
            for (const name of ["item", "setItem", "clearItem"]) {
                const written = object[name]
                if (written && typeof written === "object" && typeof written.bind === "string"
                        && written.bind.indexOf(service + "/") === 0) {
                    const path = written.bind.substring(service.length)
                    if (out.indexOf(path) === -1 && notSettings.indexOf(path) === -1)
                        out.push(path)
                }
            }
            for (const list of ["data", "children", "contentChildren"]) {
                const below = object[list]
                if (below)
                    for (let i = 0; i < below.length; ++i)
                        writtenPaths(below[i], seen, out)
            }
            writtenPaths(object.contentItem, seen, out)
        }

        function test_pagesWriteOnlyListedSettings_data() {
            return [
                { tag: "solar charger", items: solarItems, pid: 0xA053, template: ":/settings_files/solar_chargers.vozo",
                  pages: [solarRoot, solarBattery, solarDisplay, solarLoad, solarRelay, solarRx, solarTx, solarSolar, solarStreetLight],
                  values: { "/NrOfTrackers": 4 } },
                { tag: "battery monitor", items: monitorItems, pid: 0xA381, template: ":/settings_files/battery_monitors.vozo",
                  pages: [monitorRoot, monitorBattery, monitorAlarm, monitorRelay, monitorDisplay, monitorMisc], values: {} },
                { tag: "serial battery monitor", items: monitorItems, pid: 0x0203, template: ":/settings_files/battery_monitors.vozo",
                  pages: [monitorRoot, monitorBattery, monitorAlarm, monitorRelay, monitorDisplay, monitorMisc], values: {} },
                { tag: "Tavok shunt", items: shuntItems, pid: 0xA131, template: ":/settings_files/tavok_shunts.vozo",
                  pages: [shuntRoot, shuntBattery, monitorAlarm, monitorRelay], values: {} },
                { tag: "Tavok shunt, CAN", items: shuntItems, pid: 0x0141, template: ":/settings_files/tavok_shunts.vozo",
                  pages: [shuntRoot, shuntBattery, monitorAlarm, monitorRelay], values: {} },
                { tag: "irradiance sensor", items: irradianceItems, pid: 0xC050, template: ":/settings_files/irradiance_sensors.vozo",
                  pages: [irradianceRoot], values: {} },
                { tag: "Tavok Rezur OVA", items: modularBmsItems, pid: 0xA3E5, template: ":/settings_files/modular_bms.vozo",
                  pages: [modularBmsRoot], values: {} },
                { tag: "Tavok Rezur OVA NG", items: modularBmsItems, pid: 0xA3E4, template: ":/settings_files/modular_bms.vozo",
                  pages: [modularBmsRoot], values: {} },
                { tag: "Tavok Ion BMS", items: ionBmsItems, pid: 0xA390, template: ":/settings_files/ion_bms.vozo",
                  pages: [ionBmsRoot], values: {} },
                { tag: "QF inverter/charger", items: qfItems, pid: 0xA441, template: ":/settings_files/qf_inverters.vozo",
                  pages: [qfRoot, qfGeneral, qfBattery, qfDynCutoff, qfEss, invGrid, invGridProtection, invGridReconnect,
                          invGridNormal, invGridFrequency, invGridVoltage, invGridReactive, invGridLfsmo, invInverter,
                          invRelay, invAux, invAcInput, invSystem], values: {} },
                { tag: "HS inverter/charger", items: hsItems, pid: 0xA480, template: ":/settings_files/hs_inverters.vozo",
                  pages: [hsRoot, hsGeneral, hsEss, invGrid, invGridProtection, invGridReconnect, invGridNormal,
                          invGridFrequency, invGridVoltage, invGridReactive, invGridLfsmo, invInverter, invRelay, invAux,
                          invAcInput, invSystem], values: {} },
            ]
        }

        function test_pagesWriteOnlyListedSettings(data) {
            // A row of a family whose item set or definitions lack its value
            // shows nothing, and says nothing either.
            failOnWarning(/(Cannot|Unable to) assign \[undefined\]/)
            TestTree.produce(service + "/ProductId", data.pid)
            for (const p in data.values)
                TestTree.produce(service + p, data.values[p])
            const items = createTemporaryObject(data.items, testCase, { "bindPrefix": service })
            verify(items)
            const written = []
            const made = []
            for (const page of data.pages) {
                const one = createTemporaryObject(page, top, { "items": items, "width": 400, "height": 900 })
                verify(one, "page not made")
                made.push(one)
                writtenPaths(one, [], written)
            }
            // Pages go before their item set, as a closing device's stack
            // pops them; the temporary objects would go the other way.
            for (const one of made.reverse())
                one.destroy()
            verify(written.length > 0, "no row found")
            compare(TemplateSettings.unlisted(data.template, data.pid, written), [])
        }
    }
}

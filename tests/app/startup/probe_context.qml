// Loaded by the real program through TAMSELO_QML_PROBE after the main page:
// checks what the pages are promised (context properties, registered types),
// then ends the program with 0, or with 1 and the failures on stderr.
import QtQml
import com.tamselo.kxlib 1.0
import com.tamselo.tamselo_connect 1.0
import com.tamselo.bytearrayhelper 1.0

QtObject {
    function check(failures, ok, text) {
        if (!ok)
            failures.push(text)
    }

    function creatable(failures, module, name) {
        try {
            const object = Qt.createQmlObject("import " + module + " 1.0\n" + name + " {}", this,
                                              "probe_" + name)
            check(failures, object !== null, name + " not created")
            if (object)
                object.destroy()
        } catch (e) {
            failures.push(name + ": " + e.message)
        }
    }

    Component.onCompleted: {
        const failures = []
        const objects = {
            "ProductsHelper": ProductsHelper,
            "PlatformHelper": PlatformHelper,
            "GridCodesHelper": GridCodesHelper,
            "KxRegsHelper": KxRegsHelper,
            "UrlHandler": UrlHandler,
            "ProductDB": ProductDB,
            "DeviceDiscovery": DeviceDiscovery,
            "localDevices": localDevices,
            "LogHandler": LogHandler,
            "SettingsManager": SettingsManager,
            "FileHandler": FileHandler,
            "SettingsSyncHelper": SettingsSyncHelper,
            "Translations": Translations,
            "ItemService": ItemService,
            "updateChecker": updateChecker,
            "keyEmitter": keyEmitter,
            "ProfileManager": ProfileManager,
            "DesktopColorScheme": DesktopColorScheme,
            "DupUpdateFinder": DupUpdateFinder,
            "XupUpdateFinder": XupUpdateFinder,
            "VffUpdateFinder": VffUpdateFinder,
            "VupUpdateFinder": VupUpdateFinder,
            "EvcsUpdateFinder": EvcsUpdateFinder,
            "BupUpdateFinder": BupUpdateFinder,
            "MinimumFwVersionReader": MinimumFwVersionReader
        }
        for (const name in objects)
            check(failures, typeof objects[name] === "object" && objects[name] !== null,
                  name + " is " + typeof objects[name])
        check(failures, AppVersion === "v6.51", "AppVersion is " + AppVersion)
        check(failures, typeof QtVersion === "string" && QtVersion.startsWith("6."),
              "QtVersion is " + QtVersion)
        check(failures, typeof DesktopColorScheme.dark === "boolean",
              "DesktopColorScheme.dark is " + typeof DesktopColorScheme.dark)
        check(failures, typeof ProfileManager.activeProfile.id === "string",
              "ProfileManager.activeProfile.id is " + typeof ProfileManager.activeProfile.id)
        // The scan is the device list page's to start, not start-up's.
        check(failures, DeviceDiscovery.scanning === false, "scan started by start-up")

        creatable(failures, "com.tamselo.kxlib", "KxQuickItem")
        creatable(failures, "com.tamselo.kxlib", "ChargerError")
        creatable(failures, "com.tamselo.kxlib", "KxbusError")
        creatable(failures, "com.tamselo.kxlib", "KxQItemTableModel")
        creatable(failures, "com.tamselo.kxlib", "KxQItemSortTableModel")
        creatable(failures, "com.tamselo.kxlib", "KxQItemChildModel")
        creatable(failures, "com.tamselo.kxlib", "KxQItemSortDelegate")
        creatable(failures, "com.tamselo.tamselo_connect", "DeviceUpdatesList")
        creatable(failures, "com.tamselo.tamselo_connect", "ParentDevicesList")
        creatable(failures, "com.tamselo.tamselo_connect", "ProductSettingsManager")
        creatable(failures, "com.tamselo.tamselo_connect", "KxQItemFilteredList")
        creatable(failures, "com.tamselo.tamselo_connect", "EdgeSwipe")
        creatable(failures, "com.tamselo.bytearrayhelper", "ByteArrayUtilHelper")
        creatable(failures, "com.tamselo.tamselo_connect", "XupUpdaterError")
        creatable(failures, "com.tamselo.kxbus_updater_lib", "VffUpdaterError")
        // From the graph view's module plugin, which the engine loads here.
        creatable(failures, "com.duraraverodiz.graphs", "GraphHandler")

        // A shipped bus firmware file, described through the context property.
        const vff = VffUpdateFinder.firmwareInfo(":/kxbus-firmware/2612568.vff")
        check(failures, vff.appVersion === 1384 && vff.prodIds === "9746",
              "shipped 2612568.vff described as " + JSON.stringify(vff))
        check(failures, VffUpdateFinder.firmwareInfo(":/kxbus-firmware/2612568.vff").filename === vff.filename,
              "a second description made another copy")

        for (const finder of [DupUpdateFinder, XupUpdateFinder, VffUpdateFinder, VupUpdateFinder,
                              EvcsUpdateFinder, BupUpdateFinder])
            check(failures, typeof finder.firmwareInfo === "function",
                  finder + " describes no files")
        check(failures, typeof MinimumFwVersionReader.settingsAllowed === "function",
              "MinimumFwVersionReader.settingsAllowed missing")

        check(failures, ProductSettingsManager.SettingsDefinitionNotFound === 8,
              "ProductSettingsManager error codes not readable")
        check(failures, SettingsManager.errorDescription(8)
                            === "#8 Missing settings definition for this product",
              "SettingsManager.errorDescription(8) is " + SettingsManager.errorDescription(8))

        // Enumerations only: readable, but no object.
        check(failures, ProductDbDeviceStates.AcceptUnconfiguredDevice === 1,
              "ProductDbDeviceStates enumeration not readable")
        let refused = ""
        try {
            Qt.createQmlObject("import com.tamselo.tamselo_connect 1.0\nProductDbDeviceStates {}",
                               this, "probe_states")
        } catch (e) {
            refused = e.message
        }
        check(failures, refused.indexOf("Enums only") >= 0,
              "ProductDbDeviceStates not refused with its reason: " + refused)

        // The log converter, loaded from its plugin with the first start:
        // paths it cannot use get its own error, told at once.
        let converterError = ""
        const takeError = error => converterError = error
        PravikSqliteToXls.signalError.connect(takeError)
        PravikSqliteToXls.start("/nonexistent/probe-log.db", "/nonexistent/probe-log.xlsx")
        PravikSqliteToXls.signalError.disconnect(takeError)
        check(failures, converterError !== ""
                            && converterError.indexOf("missing from this installation") < 0,
              "the log converter answered a missing log with '" + converterError + "'")

        for (const failure of failures)
            console.error("PROBE FAIL:", failure)
        console.info("PROBE DONE", failures.length)
        Qt.exit(failures.length === 0 ? 0 : 1)
    }
}

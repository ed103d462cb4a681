.pragma library

// The product catalogue of the interface: what depends on the kind of device
// (its page, icon, update page and file type, built-in firmware folder and
// list flags), looked up by product id. Family, model, flags and remark come
// from the product definitions served by ProductsHelper; everything else is
// the rule chain below. Every call builds a new record, so callers may keep
// or change what they get.

// Set from outside before the first lookup; the script is shared by the
// whole engine, so one setting serves every importer.
var ProductsHelper = null
var ProfileManager = null
var isDebugBuild = false

var kNoProduct = 0xFFFF

function isKxBusInverter(pid) {
    return pid >= 0x1421 && pid <= 0x2800
}

function isRodavaviDA(pid) {
    return pid >= 0xA401 && pid <= 0xA404
}

function isDorvaQF(pid) {
    return pid >= 0xA441 && pid <= 0xA447
}

// Numbers are taken as they are; text goes through the engine's own number
// reading ("0x" for hexadecimal, blank reads 0); anything else means "no
// product". The result is a 32-bit signed integer, as the ids are compared.
function normalisedId(inPid) {
    var id = kNoProduct
    if (typeof inPid === "number") {
        id = inPid
    } else if (typeof inPid === "string") {
        var n = Number(inPid)
        id = isNaN(n) ? kNoProduct : n
    }
    return id | 0
}

function _hasFlag(record, flag) {
    return Array.isArray(record.flags) && record.flags.indexOf(flag) !== -1
}

function _contains(text, part) {
    return String(text).indexOf(part) !== -1
}

function _unknownModel(id) {
    return "Unknown product (" + (id < 0 ? String(id) : id.toString(16).toUpperCase()) + ")"
}

function _entryText(entry, key) {
    var v = entry[key]
    return v === undefined || v === null ? "" : v
}

function _newRecord(id) {
    return {
        "pid": id,
        "family": "",
        "model": "",
        "flags": "",
        "remark": "",
        "icon": "/theme/ic_kxdirect.svg",
        "page": "",
        "firmwareUpdatePage": "PageFirmwareUpdate.qml",
        "debugPage": "",
        "show": true,
        "showAsParent": true,
        "fwVersionFormat": "kxdirect",
        "includedFirmwareFolder": "qrc:/kxdirect-firmware/MPPT/",
        "firmwareFileExtension": "*.dup",
        "hasPukCode": true,
        "hideWithChildDevices": false,
        "broadcastDataComponent": ""
    }
}

function _bleInterface(r, icon) {
    r.icon = icon
    r.page = "PageDeviceProductInfo.qml"
    r.firmwareFileExtension = "*.bup"
    r.includedFirmwareFolder = "qrc:/ble-firmware/kxdirect/"
    r.hideWithChildDevices = true
}

function _lithiumPack(r) {
    r.icon = "/theme/ic_nuvrel_ng.svg"
    r.page = "PagePimbrel.qml"
    r.firmwareFileExtension = "*.xup"
    r.includedFirmwareFolder = "qrc:/xup-firmware/FetBms/"
    r.broadcastDataComponent = "BroadcastDataBms.qml"
}

function _kxBusBms(r, model) {
    r.icon = "/theme/ic_smartkxbusbms.svg"
    r.page = "PagePimbrel.qml"
    r.firmwareFileExtension = "*.xup"
    r.includedFirmwareFolder = "qrc:/xup-firmware/SmartKxbusBms/"
    r.family = "ZI.Var BMS"
    r.model = model
    r.broadcastDataComponent = "BroadcastDataBms.qml"
}

function _firstContained(text, table, fallback) {
    for (var i = 0; i < table.length; ++i) {
        if (_contains(text, table[i][0]))
            return table[i][1]
    }
    return fallback
}

// The rule chain: the first row whose condition holds shapes the record.
// Id rows come before family rows so that an id that also carries a
// matching family (a balancer of a lithium battery) takes its id row.
function _applyChain(r) {
    var id = r.pid
    var family = r.family
    var model = r.model

    if (id === 0xFFFF || (id >= 0xFE00 && id <= 0xFEFF) || (id >= 0xA0C1 && id <= 0xA0C4)) {
        r.show = false
    } else if ([0xA182, 0xA183, 0xA184, 0xA188, 0xA189].indexOf(id) !== -1) {
        _bleInterface(r, "/theme/ic_bledongle.svg")
        r.hasPukCode = false
    } else if ([0, 0xA190, 0xA191, 0xA195].indexOf(id) !== -1) {
        _bleInterface(r, "/theme/ic_mppt.svg")
    } else if ([0xA192, 0xA196, 0xA198, 0xA19C, 0xA19D].indexOf(id) !== -1) {
        var icon = "/theme/ic_zcm.svg"
        if (_contains(family, "Lodrik"))
            icon = _contains(family, "IP65") ? "/theme/ic_lodrik_ip65.svg" : "/theme/ic_lodrik.svg"
        _bleInterface(r, icon)
    } else if (id === 0xA193) {
        _bleInterface(r, "/theme/ic_tavok_ion_bms.svg")
        r.includedFirmwareFolder = "qrc:/ble-firmware/tavok_ion_bms/"
    } else if (id >= 0xA194 && id <= 0xA1AF) {
        _bleInterface(r, "/theme/ic_bledongle.svg")
    } else if (_contains(family, "Pramel")) {
        r.debugPage = "PageDebugPramel.qml"
        r.icon = "/theme/ic_pramel.svg"
        r.page = "PagePramel.qml"
        r.firmwareFileExtension = "*.bup"
        r.includedFirmwareFolder = "qrc:/ble-firmware/pramel/"
        r.broadcastDataComponent = "BroadcastDataPramel.qml"
    } else if (_contains(family, "Tavok Ion BMS")) {
        r.icon = "/theme/ic_tavok_ion_bms.svg"
        r.page = "PageTavokIonBMS.qml"
        r.firmwareFileExtension = ""
    } else if (_contains(family, "Tavok Rezur OVA")) {
        r.icon = "/theme/ic_tavok_smart_bms.svg"
        r.page = (id === 0xA3E4 || id === 0xA3E7) ? "PageTavokRezurOvaDigital.qml"
                                                   : "PageTavokRezurOVA.qml"
        r.firmwareFileExtension = "*.xup"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxDirect.qml"
        r.includedFirmwareFolder = "qrc:/xup-firmware/TavokRezurOVA/"
        r.broadcastDataComponent = "BroadcastDataTavokRezurOVA.qml"
    } else if (_contains(family, "Gavrin") || _contains(family, "Korvel")) {
        r.icon = "/theme/ic_mppt.svg"
        r.page = "PageSolarCharger.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxDirect.qml"
        r.includedFirmwareFolder = "qrc:/kxdirect-firmware/MPPT/"
        r.broadcastDataComponent = "BroadcastDataMppt.qml"
        if (!_contains(family, "Korvel"))
            r.hasPukCode = false
        if (_hasFlag(r, "xup")) {
            r.firmwareFileExtension = "*.xup"
            r.includedFirmwareFolder = "qrc:/xup-firmware/MPPT/"
        }
        if (id === 0xA110 || id === 0xA111) {
            r.icon = "/theme/ic_mppt_qf.svg"
            r.includedFirmwareFolder = "qrc:/xup-firmware/MPPTQF/"
        }
        if (id === 0x0108 || id === 0xA101)
            r.firmwareFileExtension = ""
    } else if (family === "Battery monitor" || family === "Lodrik") {
        r.page = "PageBatteryMonitor.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxDirect.qml"
        r.includedFirmwareFolder = "qrc:/kxdirect-firmware/ZCM/"
        r.broadcastDataComponent = "BroadcastDataBatteryMonitor.qml"
        if (family === "Lodrik")
            r.icon = _contains(model, "IP65") ? "/theme/ic_lodrik_ip65.svg" : "/theme/ic_lodrik.svg"
        else
            r.icon = _contains(model, "ZCM-812") ? "/theme/ic_zcm800.svg" : "/theme/ic_zcm.svg"
        if (family === "Battery monitor" && !_contains(model, "Smart"))
            r.hasPukCode = false
        if (_hasFlag(r, "xup")) {
            r.firmwareFileExtension = "*.xup"
            if (family === "Lodrik")
                r.includedFirmwareFolder = "qrc:/xup-firmware/Lodrik/"
            if (_contains(model, "ZCM"))
                r.includedFirmwareFolder = "qrc:/xup-firmware/ZCM/"
        }
    } else if (family === "Tavok Shunt") {
        r.icon = "/theme/ic_tavok_lodrik.svg"
        r.page = "PageTavokLodrik.qml"
        if (_hasFlag(r, "xup")) {
            r.firmwareFileExtension = "*.xup"
            r.includedFirmwareFolder = "qrc:/xup-firmware/TavokShunt/"
        } else {
            r.firmwareFileExtension = "*.vup"
        }
    } else if (family === "Energy Meter" || id === 0xA1B1) {
        r.icon = "/theme/ic_energymeter.svg"
        r.page = "PageEnergyMeter.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/EnergyMeter/"
        r.broadcastDataComponent = "BroadcastDataEnergyMeter.qml"
        r.hasPukCode = false
    } else if ((id >= 0xA1C0 && id <= 0xA1C4) || (id >= 0xA1D0 && id <= 0xA1D4)) {
        _lithiumPack(r)
    } else if (isRodavaviDA(id) || isDorvaQF(id)) {
        r.page = "PageRodavaviDA.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/RodavaviDA/"
        r.broadcastDataComponent = "BroadcastDataInverter.qml"
        if (isDorvaQF(id)) {
            r.firmwareUpdatePage = "PageFirmwareUpdateDorvaQF.qml"
            r.includedFirmwareFolder = "qrc:/xup-firmware/DorvaQF/"
        }
        if (id === 0xA402 || id === 0xA404)
            r.icon = "/theme/ic_inverter_qf.svg"
        else if (id === 0xA401 || id === 0xA403)
            r.icon = "/theme/ic_inverter_qf_solar.svg"
        else if (id === 0xA444)
            r.icon = "/theme/ic_dorva_qf19_solar.svg"
        else if (id === 0xA445)
            r.icon = "/theme/ic_dorva_qf.svg"
        else
            r.icon = "/theme/ic_dorva_qf_solar.svg"
    } else if (family === "Dorva HS" || (id >= 0xA480 && id <= 0xA4BF)) {
        r.icon = "/theme/ic_dorva_hs.svg"
        r.page = "PageDorvaHS.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateDorvaHS.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/DorvaHS/"
        r.broadcastDataComponent = "BroadcastDataDorvaHS.qml"
    } else if ((_contains(family, "Inverter") || _contains(family, "Daskel")) && !isKxBusInverter(id)) {
        r.icon = "/theme/ic_inverter_kxdirect_250_500.svg"
        r.page = "PageAlvestInverter.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxDirect.qml"
        r.includedFirmwareFolder = "qrc:/kxdirect-firmware/ALVEST_INVERTER/"
        r.broadcastDataComponent = "BroadcastDataAlvestInverter.qml"
        if (_contains(family, "Smart Inverter"))
            r.icon = "/theme/ic_inverter_smart_generic.svg"
        if (_contains(family, "Daskel")) {
            r.page = "PageDaskel.qml"
            r.includedFirmwareFolder = "qrc:/kxdirect-firmware/DASKEL/"
        }
    } else if (["Tressan Charger", "BRANVO-II Smart", "BRANVO-II L Smart", "Smart Charger",
                "PELGAR Smart"].indexOf(family) !== -1) {
        _acCharger(r)
    } else if (["Morrin-i", "Morrin-IP44", "Morrin-IP65"].indexOf(family) !== -1) {
        r.page = "PageMorrinCharger.qml"
        r.firmwareFileExtension = "*.vup"
        r.icon = _contains(family, "-IP") ? "/theme/ic_morrin_ip65.svg" : "/theme/ic_morrin_i.svg"
    } else if (_contains(family, "Quendo Smart")) {
        r.icon = "/theme/ic_quendo_smart.svg"
        r.page = "PageSmartQuendo.qml"
        r.debugPage = "PageDebugSmartQuendo.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/QuendoSmart/"
        r.broadcastDataComponent = "BroadcastDataDcDcConverter.qml"
    } else if (_contains(family, "Quendo XS")) {
        r.icon = "/theme/ic_quendo_xs_12_12_50.svg"
        r.page = "PageBuckBoost.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/QuendoXS/"
        r.broadcastDataComponent = "BroadcastDataBuckBoost.qml"
    } else if (_contains(family, "Ombrin")) {
        r.icon = "/theme/ic_orn.svg"
        r.page = "PageOmbrin.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxDirect.qml"
        r.hasPukCode = false
    } else if ((id >= 0xA3A4 && id <= 0xA3A5) || id === 0xA3A6) {
        var alternator = id === 0xA3A6
        r.icon = "/theme/ic_quiltar.svg"
        r.page = alternator ? "PageRavindel.qml" : "PageQuiltar.qml"
        r.firmwareFileExtension = "*.bup"
        r.includedFirmwareFolder = "qrc:/ble-firmware/quiltar/"
        r.broadcastDataComponent = alternator ? "BroadcastDataRavindel.qml" : "BroadcastDataQuiltar.qml"
    } else if (id === 0xA3A0) {
        r.icon = "/theme/ic_kxbus_smart_dongle.svg"
        r.page = "PageSmartKxBusDongle.qml"
        r.firmwareFileExtension = "*.bup"
        r.includedFirmwareFolder = "qrc:/ble-firmware/kxbus_smart_dongle/"
        r.hideWithChildDevices = true
    } else if (id === 0xA3E0) {
        r.icon = "/theme/ic_zezur_oro_da.svg"
        r.page = "PageZezurOroDA.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/ZezurOroDA/"
        r.debugPage = "PageDebugZezurOroDA.qml"
        r.broadcastDataComponent = "BroadcastDataZezurORODA.qml"
    } else if (id === 0xA3E8) {
        r.icon = "/theme/ic_smart_bms_12-200.svg"
        r.page = "PageRezurOva.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/RezurOVA/"
        r.debugPage = "PageDebugRezurOva.qml"
        r.broadcastDataComponent = "BroadcastDataRezurOVA.qml"
    } else if (id === 0xA3E9) {
        r.icon = "/theme/ic_smart_bms_12-200.svg"
        r.page = "PagePimbrel.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/RezurOVA/"
        r.family = "Rezur OVA 12-200"
        r.model = "Prototype"
        r.broadcastDataComponent = "BroadcastDataBms.qml"
    } else if (id === 0xA3EC) {
        r.icon = "/theme/ic_pimbrel.svg"
        r.page = "PagePimbrel.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/Pimbrel/"
        r.debugPage = "PageDebugPimbrel.qml"
        r.family = "pimbrel"
        r.model = "NG"
        r.broadcastDataComponent = "BroadcastDataBms.qml"
    } else if (id === 0xA3ED) {
        _kxBusBms(r, "NG")
    } else if (id === 0xC0F0) {
        _kxBusBms(r, "Prototype")
    } else if (id >= 0x1145 && id <= 0x1147) {
        r.show = false
        r.icon = _contains(model, "v2") ? "/theme/ic_kxbus_bms_v2.svg"
                                        : _contains(model, "NG") ? "/theme/ic_smartkxbusbms.svg"
                                                                 : "/theme/ic_kxbus_bms.svg"
        r.page = "PageProductInfo.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxBus.qml"
        r.firmwareFileExtension = id === 0x1145 ? "" : "*.vff"
        r.includedFirmwareFolder = id === 0x1146 ? "qrc:/kxbus-firmware/bms/"
                                                 : id === 0x1147 ? "qrc:/kxbus-firmware/bms/ng/" : ""
        r.fwVersionFormat = "kxbus"
    } else if (id === 0x1170) {
        r.show = false
        r.showAsParent = false
        r.icon = "/theme/ic_kxbus_smart_dongle.svg"
        r.firmwareFileExtension = ""
        r.fwVersionFormat = "kxbus"
    } else if (isKxBusInverter(id)) {
        r.icon = _firstContained(family, [["Compact", "/theme/ic_dorvaplus_compact.svg"],
                                          ["DorvaPlus-II", "/theme/ic_dorvaplus_ii.svg"],
                                          ["Dorva", "/theme/ic_inverter_3K_kxbus.svg"],
                                          ["Inverter", "/theme/ic_inverter_3K_kxbus.svg"],
                                          ["ZI.Var Charger", "/theme/ic_inverter_3K_kxbus.svg"],
                                          ["Felmar", "/theme/ic_felmar.svg"]],
                                 "/theme/ic_dorvaplus.svg")
        r.page = "PageKxBus.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateKxBus.qml"
        r.firmwareFileExtension = "*.vff"
        r.includedFirmwareFolder = "qrc:/kxbus-firmware/inverters_chargers/"
        r.fwVersionFormat = "kxbus"
        r.broadcastDataComponent = "BroadcastDataKxbusSystem.qml"
    } else if (id >= 0xA3B0 && id <= 0xA3B3) {
        r.page = "PageSmartGuldren.qml"
        r.debugPage = "PageDebugSmartGuldren.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateGRT.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/GRT/"
        r.broadcastDataComponent = "BroadcastDataSmartGuldren.qml"
        r.icon = id === 0xA3B0 ? "/theme/ic_smart_guldren_65A.svg"
                               : id === 0xA3B1 ? "/theme/ic_smart_guldren_100A.svg"
                                               : "/theme/ic_smart_guldren_220A.svg"
    } else if ((id >= 0xC001 && id <= 0xC003) || (id >= 0xC006 && id <= 0xC020)) {
        r.page = "PageOrlinDevice.qml"
        r.hasPukCode = false
        r.fwVersionFormat = "orlin"
        r.icon = _firstContained(model, [["Fendra", "/theme/ic_pravik.svg"],
                                         ["Orlin NQ", "/theme/ic_orlin.svg"],
                                         ["Nalto", "/theme/ic_nalto_nq.svg"],
                                         ["Tirvo", "/theme/ic_tirvo_nq_gui_v2.svg"],
                                         ["Brisko", "/theme/ic_brisko_nq.svg"],
                                         ["Yarro NQ", "/theme/ic_yarro_nq.svg"],
                                         ["Lunto NQ", "/theme/ic_lunto_nq.svg"],
                                         ["DorvaPlus-II", "/theme/ic_dorvaplus_ii.svg"]],
                                 "/theme/ic_nalto_nq.svg")
        if (r.family === "")
            r.family = "NQ Device"
    } else if (id === 0xC021 || id === 0xC022 || id === 0xC02C) {
        r.icon = "/theme/ic_strevin.svg"
        r.page = "PageStrevin.qml"
        r.qpnPage = "PageRemoteStrevin.qml"
        r.qpnWebviewOnly = true
        r.firmwareFileExtension = "*.xup"
        r.family = "Strevin"
        r.model = id === 0xC02C ? "Strevin 530" : "Strevin 520"
        r.lteM = id !== 0xC02C
    } else if ((id >= 0xC023 && id <= 0xC027) || id === 0xC070) {
        r.page = "PageEVCSDevice.qml"
        r.debugPage = "PageDebugEVCS.qml"
        r.firmwareUpdatePage = "PageFirmwareUpdateEVCS.qml"
        r.firmwareFileExtension = "*.evcsup"
        r.includedFirmwareFolder = "qrc:/other-firmware/evcs/"
        r.broadcastDataComponent = "BroadcastEVCS.qml"
        r.family = "EV Charging Station"
        r.model = "EVCS 32A"
        r.icon = id >= 0xC026 ? "/theme/ic_evcs_v2.svg" : "/theme/ic_evcs.svg"
    } else if (_contains(family, "Lestrane")) {
        r.icon = "/theme/ic_nalto_nq.svg"
        r.page = "PageLestrane.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/lestrane/"
    } else if (id === 0xC029) {
        r.icon = "/theme/ruuvi-logo.svg"
        r.family = "Ruuvi sensor"
        r.model = "RuuviTag"
        r.show = false
    } else if (id === 0xC050) {
        r.icon = "/theme/ic_brevan.svg"
        r.page = "PageBrevan.qml"
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/Brevan/"
        r.broadcastDataComponent = "BroadcastDataBrevan.qml"
    } else if (id === 0xA170) {
        r.icon = "/theme/ic_mppt_control.svg"
        r.page = "PageDeviceProductInfo.qml"
        r.includedFirmwareFolder = "qrc:/kxdirect-firmware/MPPTControl/"
        r.hasPukCode = false
    } else if (id >= 0xE000 && id <= 0xE01F) {
        r.page = "PageGenericDevice.qml"
        r.broadcastDataComponent = "BroadcastDataTestApplication.qml"
        var variant = id & ~7
        if (variant === 0xE008) {
            r.firmwareFileExtension = "*.xup"
            r.includedFirmwareFolder = "qrc:/xup-firmware/"
        } else if (variant === 0xE010) {
            r.firmwareFileExtension = "*.bup"
            r.includedFirmwareFolder = "qrc:/ble-firmware/"
        } else if (variant === 0xE018) {
            r.firmwareUpdatePage = "PageFirmwareUpdateKxDirect.qml"
            r.firmwareFileExtension = "*.dup"
            r.includedFirmwareFolder = "qrc:/kxdirect-firmware/"
        }
    } else if (id === 0xC02F) {
        r.icon = "/theme/ic_tolvik.svg"
        r.page = "PageTolvik.qml"
        r.firmwareFileExtension = "*.xup"
        r.family = "Tolvik"
    }
}

function _acCharger(r) {
    var family = r.family
    var model = r.model
    var xup = _hasFlag(r, "xup")
    r.page = "PageSmartCharger.qml"
    r.debugPage = "PageDebugSmartCharger.qml"
    r.firmwareUpdatePage = "PageFirmwareUpdateKpl.qml"
    r.firmwareFileExtension = "*.bup"
    r.includedFirmwareFolder = "qrc:/ble-firmware/kpl/"
    r.broadcastDataComponent = "BroadcastDataSmartCharger.qml"
    if (xup) {
        r.firmwareFileExtension = "*.xup"
        r.includedFirmwareFolder = "qrc:/xup-firmware/KPL/"
    }
    r.hasPukCode = !_hasFlag(r, "no-puk")
    if (_contains(family, "Tressan Charger")) {
        if (_contains(model, "IP67"))
            r.icon = "/theme/ic_lmw_ip67.svg"
        if (_contains(model, "VU22"))
            r.icon = "/theme/ic_lmw_vu22.svg"
        if (_contains(model, "IP65"))
            r.icon = "/theme/ic_lmw.svg"
    }
    if (_contains(family, "BRANVO-II Smart")) {
        r.page = "PageBranvoCharger.qml"
        r.icon = "/theme/ic_branvo_ii.svg"
        r.includedFirmwareFolder = xup ? "qrc:/xup-firmware/BRANVO-II/" : "qrc:/ble-firmware/branvo_ii/"
    }
    if (_contains(family, "BRANVO-II L Smart")) {
        r.page = "PageBranvoLCharger.qml"
        r.includedFirmwareFolder = "qrc:/ble-firmware/branvo_l/"
        r.icon = "/theme/ic_lmw_ip67.svg"
        r.show = _profileShows(r.pid)
        if (xup)
            r.includedFirmwareFolder = "qrc:/xup-firmware/BRANVO-L/"
    }
    if (_contains(family, "PELGAR Smart")) {
        r.page = "PageSmartCharger.qml"
        r.includedFirmwareFolder = "qrc:/xup-firmware/pelgar/"
        r.icon = "/theme/ic_lmw_ip67.svg"
        r.show = _profileShows(r.pid)
    }
    if (family === "Smart Charger") {
        r.page = "PageAlvestSmartCharger.qml"
        r.includedFirmwareFolder = "qrc:/xup-firmware/HWN/"
        r.icon = "/theme/ic_smart_charger_IP43_3_outputs_generic.svg"
        r.firmwareFileExtension = "*.xup"
    }
}

// Products that only a partner profile lists; without the profile object
// they stay hidden, as with no active profile.
function _profileShows(id) {
    return ProfileManager ? ProfileManager.showProduct(id, false) : false
}

// The product definitions' entry: looked up by the id's decimal text, so a
// hexadecimal text finds nothing. An object without members when unknown.
function getDevice(pid) {
    return ProductsHelper.device(String(pid))
}

// The four members of the definitions' entry the records take, per id. The
// definitions are read once at start-up and never change, and crossing into
// the back end for every call costs more than the whole rule chain; records
// themselves stay new per call.
var _entries = ({})

function _entry(id) {
    var cached = _entries[id]
    if (cached !== undefined)
        return cached
    // A throw here (no helper yet) is the caller's start-up order fault.
    var entry = ProductsHelper.device(id)
    var known = Object.keys(entry).length !== 0
    cached = {
        "known": known,
        "family": known ? _entryText(entry, "family") : "",
        "model": known ? _entryText(entry, "model") : "",
        "flags": known ? _entryText(entry, "flags") : "",
        "remark": known ? _entryText(entry, "remark") : ""
    }
    _entries[id] = cached
    return cached
}

function getDeviceDetails(inPid) {
    var r = _newRecord(normalisedId(inPid))
    var entry = _entry(r.pid)
    if (!entry.known) {
        // Ids the definitions lack still get a name the lists can show; no
        // PUK reset is offered for a product nobody knows.
        r.family = "ZA.Vuravi"
        r.model = _unknownModel(r.pid)
        r.hasPukCode = false
    } else {
        r.family = entry.family
        r.model = entry.model
        // A list of its own per record: callers may change what they get.
        r.flags = Array.isArray(entry.flags) ? entry.flags.slice() : entry.flags
        r.remark = entry.remark
    }
    _applyChain(r)
    return r
}

var _kxregDetails = {
    0xED8D: ["Battery voltage", "Output battery voltage", "qrc:/theme/ic_battery_voltage_white.svg"],
    0xEDEC: ["Battery temperature", "Output battery temperature", "qrc:/theme/ic_thermometer_white.svg"],
    0xED7D: ["Starter voltage", "", "qrc:/theme/ic_starter_battery_white.svg"],
    0xED8C: ["Battery current", "Output battery current", "qrc:/theme/ic_battery_current_white.svg"],
    0xEC3E: ["Synchronised charging", "", "qrc:/theme/ic_starter_battery_white.svg"],
    0x1200: ["Alternator voltage", "", "qrc:/theme/ic_battery_voltage_white.svg"],
    0x1201: ["Alternator temperature", "", "qrc:/theme/ic_thermometer_white.svg"],
    0x1202: ["Alternator speed", "", "qrc:/theme/ic_timeline_black.svg"]
}

// Name and icon of a register that devices share over the Bluetooth network.
function getKxregDetails(kxreg, ouputBattery) {
    var row = _kxregDetails[kxreg]
    if (row === undefined)
        return {
            "name": "",
            "icon": ""
        }
    var name = (ouputBattery === true && row[1] !== "") ? row[1] : row[0]
    return {
        "name": qsTranslate("Products", name),
        "icon": row[2]
    }
}

function isAluminumSmartInverter(pid) {
    return [0xA290, 0xA293, 0xA2A0, 0xA2A3, 0xA2B3].indexOf(pid) !== -1
}

var _inverterPower = {
    0xA200: 250, 0xA230: 250, 0xA210: 375, 0xA240: 375, 0xA220: 500, 0xA250: 500,
    0xA260: 800, 0xA270: 1200, 0xA280: 1600, 0xA2D0: 1600, 0xA2E0: 800, 0xA2F0: 1200
}

// Rated output power (VA); the low nibble of the id carries the battery
// voltage, so it is cleared before the lookup.
function getAlvestInverterMaxPower(pid) {
    var aluminum = isAluminumSmartInverter(pid)
    switch (pid & ~0xF) {
    case 0xA290:
        return aluminum ? 2500 : 2000
    case 0xA2A0:
        return aluminum ? 4000 : 3000
    case 0xA2B0:
        return aluminum ? 6000 : 5000
    }
    var power = _inverterPower[pid & ~0xF]
    return power === undefined ? 250 : power
}

function getAlvestInverterBatteryVoltage(pid) {
    var f = pid & 3
    return 12 * (f === 0 ? 4 : f)
}

.pragma library

// The product catalogue of the interface: what depends on the kind of device
// (its page, icon, update page and file type, built-in firmware folder and
// list flags), looked up by product id. Family, model, flags and remark come
// from the product definitions served by ProductsHelper; everything else is
// the table below. Every call builds a new record, so callers may keep
// or change what they get.

// Set from outside before the first lookup; the script is shared by the
// whole engine, so one setting serves every importer.
var ProductsHelper = null
var ProfileManager = null
var isDebugBuild = false

var kNoProduct = 0xFFFF

// Id ranges that other parts of the program ask about by name; the table
// below uses the same ranges.
var _kxBusInverters = [0x1421, 0x2800]
var _rodavaviDA = [0xA401, 0xA404]
var _dorvaQF = [0xA441, 0xA447]

// The cellular gateways, and the models that some rules single out: the
// build reads these three lines into TcProductFamilies.h for the C++ side,
// so write them in this form.
var kStrevinGateways = [0xC021, 0xC022, 0xC02C]
var kStrevinC021 = 0xC021
var kStrevin530 = 0xC02C

function _inRange(id, range) {
    return id >= range[0] && id <= range[1]
}

function isKxBusInverter(pid) {
    return _inRange(pid, _kxBusInverters)
}

function isRodavaviDA(pid) {
    return _inRange(pid, _rodavaviDA)
}

function isDorvaQF(pid) {
    return _inRange(pid, _dorvaQF)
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

function _firstContained(text, table, fallback) {
    for (var i = 0; i < table.length; ++i) {
        if (_contains(text, table[i][0]))
            return table[i][1]
    }
    return fallback
}

function _merged(a, b) {
    var m = {}
    var k
    for (k in a)
        m[k] = a[k]
    for (k in b)
        m[k] = b[k]
    return m
}

// Fields that several families share.
var _bleInterface = {
    "page": "PageDeviceProductInfo.qml",
    "firmwareFileExtension": "*.bup",
    "includedFirmwareFolder": "qrc:/ble-firmware/kxdirect/",
    "hideWithChildDevices": true
}

var _kxBusBms = {
    "icon": "/theme/ic_smartkxbusbms.svg",
    "page": "PagePimbrel.qml",
    "firmwareFileExtension": "*.xup",
    "includedFirmwareFolder": "qrc:/xup-firmware/SmartKxbusBms/",
    "family": "ZI.Var BMS",
    "broadcastDataComponent": "BroadcastDataBms.qml"
}

function _lodrikIcon(text) {
    return _contains(text, "IP65") ? "/theme/ic_lodrik_ip65.svg" : "/theme/ic_lodrik.svg"
}

// The catalogue: one row per family or id range. A row is found by its ids,
// its id ranges or its family ("familyHas": the family contains one of the
// texts; "familyIs": it is one of them; "exceptRanges": ids the family row
// does not take). Where an id fits several rows the first row wins, so that
// an id that also carries a matching family (a balancer of a lithium
// battery) takes its id row. "set" holds the fields of the row; "refine"
// finishes what depends on the single id, the model or the flags, and gets
// the family and model the definitions gave.
var _rows = [
    {
        "ids": [0xFFFF],
        "ranges": [[0xFE00, 0xFEFF], [0xA0C1, 0xA0C4]],
        "set": { "show": false }
    },
    {
        // The older dongle is always due an update, made from a boot-loader
        // image that a build may leave out: an update not offered means the
        // image is missing, not that the dongle is up to date.
        "ids": [0xA184],
        "set": _merged(_bleInterface, { "icon": "/theme/ic_bledongle.svg", "hasPukCode": false,
                                         "updateAlwaysDue": true })
    },
    {
        "ids": [0xA182, 0xA183, 0xA188, 0xA189],
        "set": _merged(_bleInterface, { "icon": "/theme/ic_bledongle.svg", "hasPukCode": false })
    },
    {
        "ids": [0, 0xA190, 0xA191, 0xA195],
        "set": _merged(_bleInterface, { "icon": "/theme/ic_mppt.svg" })
    },
    {
        "ids": [0xA192, 0xA196, 0xA198, 0xA19C, 0xA19D],
        "set": _merged(_bleInterface, { "icon": "/theme/ic_zcm.svg" }),
        "refine": function (r, family) {
            if (_contains(family, "Lodrik"))
                r.icon = _lodrikIcon(family)
        }
    },
    {
        "ids": [0xA193],
        "set": _merged(_bleInterface, {
            "icon": "/theme/ic_tavok_ion_bms.svg",
            "includedFirmwareFolder": "qrc:/ble-firmware/tavok_ion_bms/"
        })
    },
    {
        "ranges": [[0xA194, 0xA1AF]],
        "set": _merged(_bleInterface, { "icon": "/theme/ic_bledongle.svg" })
    },
    {
        "familyHas": ["Pramel"],
        "set": {
            "debugPage": "PageDebugPramel.qml",
            "icon": "/theme/ic_pramel.svg",
            "page": "PagePramel.qml",
            "firmwareFileExtension": "*.bup",
            "includedFirmwareFolder": "qrc:/ble-firmware/pramel/",
            "broadcastDataComponent": "BroadcastDataPramel.qml"
        }
    },
    {
        "familyHas": ["Tavok Ion BMS"],
        "set": {
            "icon": "/theme/ic_tavok_ion_bms.svg",
            "page": "PageTavokIonBMS.qml",
            "firmwareFileExtension": ""
        }
    },
    {
        "familyHas": ["Tavok Rezur OVA"],
        "set": {
            "icon": "/theme/ic_tavok_smart_bms.svg",
            "page": "PageTavokRezurOVA.qml",
            "firmwareFileExtension": "*.xup",
            "firmwareUpdatePage": "PageFirmwareUpdateKxDirect.qml",
            "includedFirmwareFolder": "qrc:/xup-firmware/TavokRezurOVA/",
            "broadcastDataComponent": "BroadcastDataTavokRezurOVA.qml"
        },
        "refine": function (r) {
            if (r.pid === 0xA3E4 || r.pid === 0xA3E7)
                r.page = "PageTavokRezurOvaDigital.qml"
        }
    },
    {
        "familyHas": ["Gavrin", "Korvel"],
        "set": {
            "icon": "/theme/ic_mppt.svg",
            "page": "PageSolarCharger.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKxDirect.qml",
            "includedFirmwareFolder": "qrc:/kxdirect-firmware/MPPT/",
            "broadcastDataComponent": "BroadcastDataMppt.qml"
        },
        "refine": function (r, family) {
            if (!_contains(family, "Korvel"))
                r.hasPukCode = false
            if (_hasFlag(r, "xup")) {
                r.firmwareFileExtension = "*.xup"
                r.includedFirmwareFolder = "qrc:/xup-firmware/MPPT/"
            }
            if (r.pid === 0xA110 || r.pid === 0xA111) {
                r.icon = "/theme/ic_mppt_qf.svg"
                r.includedFirmwareFolder = "qrc:/xup-firmware/MPPTQF/"
            }
            if (r.pid === 0x0108 || r.pid === 0xA101)
                r.firmwareFileExtension = ""
        }
    },
    {
        "familyIs": ["Battery monitor", "Lodrik"],
        "set": {
            "page": "PageBatteryMonitor.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKxDirect.qml",
            "includedFirmwareFolder": "qrc:/kxdirect-firmware/ZCM/",
            "broadcastDataComponent": "BroadcastDataBatteryMonitor.qml"
        },
        "refine": function (r, family, model) {
            if (family === "Lodrik")
                r.icon = _lodrikIcon(model)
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
        }
    },
    {
        "familyIs": ["Tavok Shunt"],
        "set": {
            "icon": "/theme/ic_tavok_lodrik.svg",
            "page": "PageTavokLodrik.qml",
            "firmwareFileExtension": "*.vup"
        },
        "refine": function (r) {
            if (_hasFlag(r, "xup")) {
                r.firmwareFileExtension = "*.xup"
                r.includedFirmwareFolder = "qrc:/xup-firmware/TavokShunt/"
            }
        }
    },
    {
        "familyIs": ["Energy Meter"],
        "ids": [0xA1B1],
        "set": {
            "icon": "/theme/ic_energymeter.svg",
            "page": "PageEnergyMeter.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/EnergyMeter/",
            "broadcastDataComponent": "BroadcastDataEnergyMeter.qml",
            "hasPukCode": false
        }
    },
    {
        "ranges": [[0xA1C0, 0xA1C4], [0xA1D0, 0xA1D4]],
        "set": {
            "icon": "/theme/ic_nuvrel_ng.svg",
            "page": "PagePimbrel.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/FetBms/",
            "broadcastDataComponent": "BroadcastDataBms.qml"
        }
    },
    {
        "ranges": [_rodavaviDA, _dorvaQF],
        "set": {
            "page": "PageRodavaviDA.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/RodavaviDA/",
            "broadcastDataComponent": "BroadcastDataInverter.qml",
            "icon": "/theme/ic_dorva_qf_solar.svg"
        },
        "refine": function (r) {
            var id = r.pid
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
        }
    },
    {
        "familyIs": ["Dorva HS"],
        "ranges": [[0xA480, 0xA4BF]],
        "set": {
            "icon": "/theme/ic_dorva_hs.svg",
            "page": "PageDorvaHS.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateDorvaHS.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/DorvaHS/",
            "broadcastDataComponent": "BroadcastDataDorvaHS.qml"
        }
    },
    {
        "familyHas": ["Inverter", "Daskel"],
        "exceptRanges": [_kxBusInverters],
        "set": {
            "icon": "/theme/ic_inverter_kxdirect_250_500.svg",
            "page": "PageAlvestInverter.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKxDirect.qml",
            "includedFirmwareFolder": "qrc:/kxdirect-firmware/ALVEST_INVERTER/",
            "broadcastDataComponent": "BroadcastDataAlvestInverter.qml"
        },
        "refine": function (r, family) {
            if (_contains(family, "Smart Inverter"))
                r.icon = "/theme/ic_inverter_smart_generic.svg"
            // With a built-in solar charger ("Sun" in the family).
            if (_contains(family, "Daskel") || _contains(family, "Sun")) {
                r.page = "PageDaskel.qml"
                r.includedFirmwareFolder = "qrc:/kxdirect-firmware/DASKEL/"
            }
        }
    },
    {
        "familyIs": ["Tressan Charger", "BRANVO-II Smart", "BRANVO-II L Smart", "Smart Charger",
                     "PELGAR Smart"],
        "set": {
            "page": "PageSmartCharger.qml",
            "debugPage": "PageDebugSmartCharger.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKpl.qml",
            "firmwareFileExtension": "*.bup",
            "includedFirmwareFolder": "qrc:/ble-firmware/kpl/",
            "broadcastDataComponent": "BroadcastDataSmartCharger.qml"
        },
        "refine": _acCharger
    },
    {
        "familyIs": ["Morrin-i", "Morrin-IP44", "Morrin-IP65"],
        "set": {
            "page": "PageMorrinCharger.qml",
            "firmwareFileExtension": "*.vup"
        },
        "refine": function (r, family) {
            r.icon = _contains(family, "-IP") ? "/theme/ic_morrin_ip65.svg" : "/theme/ic_morrin_i.svg"
        }
    },
    {
        "familyHas": ["Quendo Smart"],
        "set": {
            "icon": "/theme/ic_quendo_smart.svg",
            "page": "PageSmartQuendo.qml",
            "debugPage": "PageDebugSmartQuendo.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/QuendoSmart/",
            "broadcastDataComponent": "BroadcastDataDcDcConverter.qml"
        }
    },
    {
        "familyHas": ["Quendo XS"],
        "set": {
            "icon": "/theme/ic_quendo_xs_12_12_50.svg",
            "page": "PageBuckBoost.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/QuendoXS/",
            "broadcastDataComponent": "BroadcastDataBuckBoost.qml"
        }
    },
    {
        "familyHas": ["Ombrin"],
        "set": {
            "icon": "/theme/ic_orn.svg",
            "page": "PageOmbrin.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKxDirect.qml",
            "hasPukCode": false
        }
    },
    {
        "ranges": [[0xA3A4, 0xA3A6]],
        "set": {
            "icon": "/theme/ic_quiltar.svg",
            "page": "PageQuiltar.qml",
            "firmwareFileExtension": "*.bup",
            "includedFirmwareFolder": "qrc:/ble-firmware/quiltar/",
            "broadcastDataComponent": "BroadcastDataQuiltar.qml"
        },
        "refine": function (r) {
            // The alternator controller shares the family's firmware.
            if (r.pid === 0xA3A6) {
                r.page = "PageRavindel.qml"
                r.broadcastDataComponent = "BroadcastDataRavindel.qml"
            }
        }
    },
    {
        "ids": [0xA3A0],
        "set": {
            "icon": "/theme/ic_kxbus_smart_dongle.svg",
            "page": "PageSmartKxBusDongle.qml",
            "firmwareFileExtension": "*.bup",
            "includedFirmwareFolder": "qrc:/ble-firmware/kxbus_smart_dongle/",
            "hideWithChildDevices": true
        }
    },
    {
        "ids": [0xA3E0],
        "set": {
            "icon": "/theme/ic_zezur_oro_da.svg",
            "page": "PageZezurOroDA.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/ZezurOroDA/",
            "debugPage": "PageDebugZezurOroDA.qml",
            "broadcastDataComponent": "BroadcastDataZezurORODA.qml"
        }
    },
    {
        "ids": [0xA3E8],
        "set": {
            "icon": "/theme/ic_smart_bms_12-200.svg",
            "page": "PageRezurOva.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/RezurOVA/",
            "debugPage": "PageDebugRezurOva.qml",
            "broadcastDataComponent": "BroadcastDataRezurOVA.qml"
        }
    },
    {
        "ids": [0xA3E9],
        "set": {
            "icon": "/theme/ic_smart_bms_12-200.svg",
            "page": "PagePimbrel.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/RezurOVA/",
            "family": "Rezur OVA 12-200",
            "model": "Prototype",
            "broadcastDataComponent": "BroadcastDataBms.qml"
        }
    },
    {
        "ids": [0xA3EC],
        "set": {
            "icon": "/theme/ic_pimbrel.svg",
            "page": "PagePimbrel.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/Pimbrel/",
            "debugPage": "PageDebugPimbrel.qml",
            "family": "pimbrel",
            "model": "NG",
            "broadcastDataComponent": "BroadcastDataBms.qml"
        }
    },
    {
        "ids": [0xA3ED],
        "set": _merged(_kxBusBms, { "model": "NG" })
    },
    {
        "ids": [0xC0F0],
        "set": _merged(_kxBusBms, { "model": "Prototype" })
    },
    {
        "ranges": [[0x1145, 0x1147]],
        "set": {
            "show": false,
            "page": "PageProductInfo.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKxBus.qml",
            "firmwareFileExtension": "*.vff",
            "includedFirmwareFolder": "",
            "fwVersionFormat": "kxbus"
        },
        "refine": function (r, family, model) {
            r.icon = _firstContained(model, [["v2", "/theme/ic_kxbus_bms_v2.svg"],
                                             ["NG", "/theme/ic_smartkxbusbms.svg"]],
                                     "/theme/ic_kxbus_bms.svg")
            if (r.pid === 0x1145)
                r.firmwareFileExtension = ""
            else if (r.pid === 0x1146)
                r.includedFirmwareFolder = "qrc:/kxbus-firmware/bms/"
            else
                r.includedFirmwareFolder = "qrc:/kxbus-firmware/bms/ng/"
        }
    },
    {
        "ids": [0x1170],
        "set": {
            "show": false,
            "showAsParent": false,
            "icon": "/theme/ic_kxbus_smart_dongle.svg",
            "firmwareFileExtension": "",
            "fwVersionFormat": "kxbus"
        }
    },
    {
        "ranges": [_kxBusInverters],
        "set": {
            "page": "PageKxBus.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateKxBus.qml",
            "firmwareFileExtension": "*.vff",
            "includedFirmwareFolder": "qrc:/kxbus-firmware/inverters_chargers/",
            "fwVersionFormat": "kxbus",
            "broadcastDataComponent": "BroadcastDataKxbusSystem.qml"
        },
        "refine": function (r, family) {
            r.icon = _firstContained(family, [["Compact", "/theme/ic_dorvaplus_compact.svg"],
                                              ["DorvaPlus-II", "/theme/ic_dorvaplus_ii.svg"],
                                              ["Dorva", "/theme/ic_inverter_3K_kxbus.svg"],
                                              ["Inverter", "/theme/ic_inverter_3K_kxbus.svg"],
                                              ["ZI.Var Charger", "/theme/ic_inverter_3K_kxbus.svg"],
                                              ["Felmar", "/theme/ic_felmar.svg"]],
                                     "/theme/ic_dorvaplus.svg")
        }
    },
    {
        "ranges": [[0xA3B0, 0xA3B3]],
        "set": {
            "page": "PageSmartGuldren.qml",
            "debugPage": "PageDebugSmartGuldren.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateGRT.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/GRT/",
            "broadcastDataComponent": "BroadcastDataSmartGuldren.qml",
            "icon": "/theme/ic_smart_guldren_220A.svg"
        },
        "refine": function (r) {
            if (r.pid === 0xA3B0)
                r.icon = "/theme/ic_smart_guldren_65A.svg"
            else if (r.pid === 0xA3B1)
                r.icon = "/theme/ic_smart_guldren_100A.svg"
        }
    },
    {
        // Up to 0xC01F, as the gateway service type and isOrlinDevice: 0xC020
        // is no known gateway.
        "ranges": [[0xC001, 0xC003], [0xC006, 0xC01F]],
        "set": {
            "page": "PageOrlinDevice.qml",
            "hasPukCode": false,
            "fwVersionFormat": "orlin"
        },
        "refine": function (r, family, model) {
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
        }
    },
    {
        "ids": kStrevinGateways,
        "set": {
            "icon": "/theme/ic_strevin.svg",
            "page": "PageStrevin.qml",
            "qpnPage": "PageRemoteStrevin.qml",
            "qpnWebviewOnly": true,
            "firmwareFileExtension": "*.xup",
            "family": "Strevin"
        },
        "refine": function (r) {
            r.model = r.pid === kStrevin530 ? "Strevin 530" : "Strevin 520"
            r.lteM = r.pid !== kStrevin530
        }
    },
    {
        "ids": [0xC070],
        "ranges": [[0xC023, 0xC027]],
        "set": {
            "page": "PageEVCSDevice.qml",
            "debugPage": "PageDebugEVCS.qml",
            "firmwareUpdatePage": "PageFirmwareUpdateEVCS.qml",
            "firmwareFileExtension": "*.evcsup",
            "includedFirmwareFolder": "qrc:/other-firmware/evcs/",
            "broadcastDataComponent": "BroadcastEVCS.qml",
            "family": "EV Charging Station",
            "model": "EVCS 32A"
        },
        "refine": function (r) {
            r.icon = r.pid >= 0xC026 ? "/theme/ic_evcs_v2.svg" : "/theme/ic_evcs.svg"
        }
    },
    {
        "familyHas": ["Lestrane"],
        "set": {
            "icon": "/theme/ic_nalto_nq.svg",
            "page": "PageLestrane.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/lestrane/"
        }
    },
    {
        "ids": [0xC029],
        "set": {
            "icon": "/theme/tag-sensor-logo.svg",
            "family": "Tag sensor",
            "model": "Tag sensor",
            "show": false
        }
    },
    {
        "ids": [0xC050],
        "set": {
            "icon": "/theme/ic_brevan.svg",
            "page": "PageBrevan.qml",
            "firmwareFileExtension": "*.xup",
            "includedFirmwareFolder": "qrc:/xup-firmware/Brevan/",
            "broadcastDataComponent": "BroadcastDataBrevan.qml"
        }
    },
    {
        "ids": [0xA170],
        "set": {
            "icon": "/theme/ic_mppt_control.svg",
            "page": "PageDeviceProductInfo.qml",
            "includedFirmwareFolder": "qrc:/kxdirect-firmware/MPPTControl/",
            "hasPukCode": false
        }
    },
    {
        // Test applications: each block of eight ids updates one way.
        "ranges": [[0xE000, 0xE01F]],
        "set": {
            "page": "PageGenericDevice.qml",
            "broadcastDataComponent": "BroadcastDataTestApplication.qml"
        },
        "refine": function (r) {
            var variant = r.pid & ~7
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
        }
    },
    {
        "ids": [0xC02F],
        "set": {
            "icon": "/theme/ic_tolvik.svg",
            "page": "PageTolvik.qml",
            "firmwareFileExtension": "*.xup",
            "family": "Tolvik"
        }
    }
]

// Lookup structures over the table, built once: the row of each single id,
// the id ranges sorted by their start, and the rows found by family in table
// order. Every entry carries its row's position, so that the first row wins.
var _rowById = ({})
var _rowRanges = []
var _familyRows = []

function _indexRows() {
    for (var i = 0; i < _rows.length; ++i) {
        var row = _rows[i]
        var j
        var ids = row.ids || []
        for (j = 0; j < ids.length; ++j) {
            if (_rowById[ids[j]] === undefined)
                _rowById[ids[j]] = i
        }
        var ranges = row.ranges || []
        for (j = 0; j < ranges.length; ++j)
            _rowRanges.push({ "from": ranges[j][0], "to": ranges[j][1], "row": i })
        if (row.familyHas || row.familyIs)
            _familyRows.push(i)
    }
    _rowRanges.sort(function (a, b) { return a.from - b.from })
}
_indexRows()

function _familyMatches(row, id, family) {
    var except = row.exceptRanges || []
    for (var i = 0; i < except.length; ++i) {
        if (_inRange(id, except[i]))
            return false
    }
    if (row.familyIs && row.familyIs.indexOf(family) !== -1)
        return true
    var parts = row.familyHas || []
    for (var j = 0; j < parts.length; ++j) {
        if (_contains(family, parts[j]))
            return true
    }
    return false
}

// The position of the first row that takes the id with this family, or -1.
function _rowIndex(id, family) {
    var best = _rowById[id] === undefined ? _rows.length : _rowById[id]
    for (var i = 0; i < _rowRanges.length && _rowRanges[i].from <= id; ++i) {
        var range = _rowRanges[i]
        if (id <= range.to && range.row < best)
            best = range.row
    }
    for (var j = 0; j < _familyRows.length && _familyRows[j] < best; ++j) {
        if (_familyMatches(_rows[_familyRows[j]], id, family)) {
            best = _familyRows[j]
            break
        }
    }
    return best === _rows.length ? -1 : best
}

function _applyRow(r) {
    var index = _rowIndex(r.pid, r.family)
    if (index < 0)
        return
    var row = _rows[index]
    var family = r.family
    var model = r.model
    for (var key in row.set)
        r[key] = row.set[key]
    if (row.refine)
        row.refine(r, family, model)
}

function _acCharger(r, family, model) {
    var xup = _hasFlag(r, "xup")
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
    _applyRow(r)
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

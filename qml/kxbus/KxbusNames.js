.pragma library

// The names of the maker's bus tools and documents that the bus texts point
// to, kept in this one place.

// The desktop tool that flashes bus unit firmware.
var flashTool = "Bus Flasher"
// The desktop tool that configures bus inverter/chargers.
var configTool = "Bus Configurator"
// The desktop tool that configures bus systems of more than three units.
var systemConfigTool = "ZI.Var System Configurator"

// The maker's short links behind the bus settings pages; each is a path on
// the short-link host (Utils.shortLink).
var manualPath = "TamseloConnect-ZIVar-manual"
var generatorFaqPath = "DorvaPlus-generator-faq"
var adaptiveChargingPath = "adaptive-charging-pdf"
var preferRenewablePath = "ZIVar-prefer-renewable-energy"
var systemTypesPath = "ZIVar-parallel-split-three-phase"

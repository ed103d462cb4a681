.pragma library

// The names of the maker's bus tools and documents that the bus texts point
// to, kept in this one place.

// The desktop tool that flashes bus unit firmware.
var flashTool = "Bus Flasher"
// The desktop tool that configures bus inverter/chargers.
var configTool = "Bus Configurator"

import QtQml

// A product script for tests: two products have a built-in firmware folder,
// one has none, every other id gives an empty description.
QtObject {
    property int calls: 0

    function getProductDetails(pid) {
        calls += 1
        switch (pid) {
        case 0xA042: return { "includedFirmwareFolder": "qrc:/kxdirect-firmware/MPPT/" }
        case 0xA381: return { "includedFirmwareFolder": "qrc:/kxdirect-firmware/Charger/" }
        case 0xA389: return { "includedFirmwareFolder": "" }
        default: return {}
        }
    }

    function echo(value) { return value }
    function ping() { return "pong" }
}

.pragma library
.import "../js/Products.js" as Products

// The decisions of the NQ gateway page that need no item: which console
// generation opens, the portal's word for a gateway model and the uid list
// of the devices behind a gateway.

const classicUi = 1
const newUi = 2

// The classic UI only when the user chose it and the gateway still offers
// it, or when nothing was chosen and the new UI is not there; a stored
// choice the gateway cannot serve falls back to the new UI.
function generation(storedChoice, classicAvailable, newAvailable) {
    if (storedChoice === classicUi && classicAvailable)
        return classicUi
    if (storedChoice !== classicUi && storedChoice !== newUi && !newAvailable)
        return classicUi
    return newUi
}

// One word per gateway model family; the portal opens its own page of the
// model with it. Ids without a word get none.
const _deviceTypes = [
    { ids: [0xC001], word: "orlinone" },
    { ids: [0xC002], word: "orlintwo" },
    { ids: [0xC006], word: "orlinrack" },
    { ids: [0xC007, 0xC00B, 0xC00E], word: "orlinsmall" },
    { ids: [0xC008, 0xC00C], word: "orlinlarge" },
    { ids: [0xC013], word: "orlintouch" },
    { ids: [0xC00A, 0xC012, 0xC014], word: "orlinmedium" },
    { ids: [Products.kStrevinC021], word: "strevin" }
]

function deviceType(productId) {
    const id = Number(productId)
    for (let i = 0; i < _deviceTypes.length; ++i) {
        if (_deviceTypes[i].ids.indexOf(id) !== -1)
            return _deviceTypes[i].word
    }
    return ""
}

// Both items give uids as one comma-separated text or as a list of texts;
// the result is one flat list, the first item's uids first.
function childUids(devices, services) {
    const parts = []
    for (const value of [devices, services]) {
        if (value === undefined || value === null || value === "")
            continue
        parts.push(Array.isArray(value) ? value.join(",") : String(value))
    }
    if (parts.length === 0)
        return []
    return parts.join(",").split(",").map(uid => uid.trim()).filter(uid => uid !== "")
}

// The host (and port) of an address, without its scheme and path.
function hostOf(address) {
    const match = /^[a-z]+:\/\/([^/?#]+)/i.exec(String(address))
    return match ? match[1] : ""
}

.pragma library
.import com.tamselo.bytearrayhelper 1.0 as ByteArrayHelper

// Bits and bytes: flag tests, byte arrays in and out of text, and the
// addresses made of them.

// ---------------------------------------------------------------------------
// Bit flags

function hasFlag(value, bitPosition) {
    // ToUint32: fraction dropped, modulo 2^32, non-numbers give 0.
    var bits = value >>> 0
    if (bits === 0 || !Number.isInteger(bitPosition) || bitPosition < 0 || bitPosition > 31)
        return false
    return ((bits >>> bitPosition) & 1) === 1
}

// Bit test beyond 32 bits, up to the largest integer a double holds exactly.
function hasFlagExtended(value, bitPosition) {
    if (!(bitPosition >= 0 && bitPosition <= 52)) {
        console.log("WARN: Utils.hasFlagExtended() | bitPosition is out of range(0..52):", bitPosition)
        return false
    }
    if (!Number.isSafeInteger(value)) {
        console.log("WARN: Utils.hasFlagExtended() | value is not a safe integer:", value)
        return false
    }
    if (value < 0) {
        if (bitPosition < 32)
            return (((value >>> 0) >>> bitPosition) & 1) === 1
        console.log("WARN: Utils.hasFlagExtended() | value is negative and bitPosition is >= 32, cannot determine flag:",
                    value, bitPosition)
        return false
    }
    return Math.floor(value / Math.pow(2, bitPosition)) % 2 === 1
}

// The short ids (bit numbers) of the devices present on the bus.
function getKxBusAvailableDevices(shortIds) {
    var devices = []
    if (shortIds === undefined)
        return devices
    var mask = shortIds >>> 0
    for (var bit = 0; bit < 32; ++bit) {
        if ((mask >>> bit) & 1)
            devices.push(bit)
    }
    return devices
}

// The product ids of a bus system's units as the interface lists them: a
// text of numbers separated by commas. Each piece goes through the script
// engine's number conversion (blanks ignored, an empty piece is 0, decimal or
// 0x-hexadecimal); pieces that are no number are dropped.
function kxbusProductIds(text) {
    var ids = []
    var pieces = String(text).split(",")
    for (var i = 0; i < pieces.length; ++i) {
        var n = Number(pieces[i])
        if (!isNaN(n))
            ids.push(n)
    }
    return ids
}
// ---------------------------------------------------------------------------
// Byte arrays and addresses. Arguments may be ArrayBuffers (as byte-array item
// values arrive), lists of numbers or typed arrays; every element is read as an
// unsigned byte. A byte array of only 0xFF means "not set".

function toBytes(a) {
    if (a instanceof ArrayBuffer) {
        // An empty byte array of the back end arrives as a buffer that the
        // engine treats as detached: every read of it throws.
        try {
            return new Uint8Array(a)
        } catch (e) {
            return new Uint8Array(0)
        }
    }
    var bytes = new Uint8Array(a.length)
    for (var i = 0; i < a.length; ++i)
        bytes[i] = Number(a[i]) & 0xFF
    return bytes
}

// Keys and network ids: from the system's secure source, never Math.random.
function getRandomByteArray(n) {
    // An empty array from the back end would arrive unreadable (see toBytes).
    if (!(n > 0))
        return new ArrayBuffer(0)
    return ByteArrayHelper.RandomBytes.generate(n)
}

function invalidateByteArray(n) {
    var buffer = new ArrayBuffer(n)
    new Uint8Array(buffer).fill(0xFF)
    return buffer
}

function isValidByteArray(a) {
    if (a === undefined || a === null)
        return false
    var bytes = toBytes(a)
    for (var i = 0; i < bytes.length; ++i) {
        if (bytes[i] !== 0xFF)
            return true
    }
    return false
}

function byteArrayAsString(byteArray, separator, base, padSize) {
    if (byteArray === undefined || byteArray === null)
        return ""
    if (separator === undefined)
        separator = ""
    if (base === undefined)
        base = 16
    if (padSize === undefined)
        padSize = 2
    var bytes = toBytes(byteArray)
    var texts = []
    for (var i = 0; i < bytes.length; ++i) {
        var text = bytes[i].toString(base).toLowerCase()
        while (text.length < padSize)
            text = "0" + text
        texts.push(text)
    }
    return texts.join(separator)
}

function fromByteArrayToHexString(a) {
    if (a === undefined || a === null)
        return a
    return byteArrayAsString(a)
}

function fromByteArrayToAddressString(byteArray, addColon) {
    return byteArrayAsString(byteArray, addColon ? ":" : "")
}

function byteArrayAsStringIp(byteArray, separator, fromLittleEndian) {
    if (separator === undefined)
        separator = "."
    var bytes = Array.prototype.slice.call(toBytes(byteArray))
    if (fromLittleEndian)
        bytes.reverse()
    return bytes.join(separator)
}

function hexDigitValue(c) {
    var value = "0123456789abcdef".indexOf(c.toLowerCase())
    return c.length === 1 ? value : -1
}

function fromHexStringToByteArray(str) {
    if (str === undefined || str === null)
        return str
    var text = String(str)
    var buffer = new ArrayBuffer(Math.floor(text.length / 2))
    var bytes = new Uint8Array(buffer)
    for (var i = 0; i < bytes.length; ++i) {
        var high = hexDigitValue(text.charAt(2 * i))
        var low = hexDigitValue(text.charAt(2 * i + 1))
        if (high < 0)
            bytes[i] = 0
        else if (low < 0)
            bytes[i] = high
        else
            bytes[i] = high * 16 + low
    }
    return buffer
}

// "192.168.0.1" to four bytes; false when the text is not four dotted parts.
function fromAddressStringToByteArray(str, toLittleEndian) {
    var parts = String(str).split(".")
    if (parts.length !== 4)
        return false
    var buffer = new ArrayBuffer(4)
    var bytes = new Uint8Array(buffer)
    for (var i = 0; i < 4; ++i) {
        var value = parseInt(parts[toLittleEndian ? 3 - i : i], 10)
        // The typed array stores modulo 256.
        bytes[i] = isNaN(value) ? 0 : value
    }
    return buffer
}

function normalizeToColonMacAddress(input) {
    if (input === undefined || input === null || input === "")
        return null
    var digits = String(input).replace(/[^0-9A-Fa-f]/g, "").toUpperCase()
    if (digits.length !== 12)
        return null
    return digits.match(/../g).join(":")
}

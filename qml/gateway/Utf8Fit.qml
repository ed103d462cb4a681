import QtQml

// Device strings are fixed fields counted in UTF-8 bytes, not characters:
// a text is cut from its end until it fits.
QtObject {
    readonly property var _platform: PlatformHelper

    function utf8Length(s) {
        return _platform ? _platform.getStringUtf8Len(s) : unescape(encodeURIComponent(s)).length
    }

    function fit(text, bytes) {
        let cut = text
        while (utf8Length(cut) > bytes)
            cut = cut.slice(0, -1)
        return cut
    }
}

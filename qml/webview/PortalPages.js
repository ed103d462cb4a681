.pragma library

// Rules of the portal web views that decide on addresses and tokens. They
// work on parsed addresses: a text search would take a host that merely
// contains the portal's name, or a path that mentions it, for the portal.

function _parse(text) {
    try {
        return new URL(String(text))
    } catch (e) {
        return null
    }
}

function _defaultPort(protocol) {
    return protocol === "http:" ? "80" : protocol === "https:" ? "443" : ""
}

// Scheme, host and port (omitted when it is the scheme's own), lower case;
// empty when the text is no address with a host.
function origin(text) {
    const u = _parse(text)
    if (!u || !u.hostname)
        return ""
    const protocol = u.protocol.toLowerCase()
    const port = u.port === _defaultPort(protocol) ? "" : u.port
    return protocol + "//" + u.hostname.toLowerCase() + (port ? ":" + port : "")
}

function sameOrigin(a, b) {
    const left = origin(a)
    return left !== "" && left === origin(b)
}

// The portal's sign-in form: the path "/login" on the maker's web domain or
// on any host under it.
function isSignInPage(text, domain) {
    const u = _parse(text)
    if (!u || !domain || (u.protocol !== "http:" && u.protocol !== "https:"))
        return false
    const host = u.hostname.toLowerCase()
    const d = String(domain).toLowerCase()
    const onDomain = host === d || host.endsWith("." + d)
    return onDomain && (u.pathname === "/login" || u.pathname.startsWith("/login/"))
}

// Only web addresses are handed to the system's browser.
function isWebAddress(text) {
    const u = _parse(text)
    return u !== null && (u.protocol === "http:" || u.protocol === "https:") && u.hostname !== ""
}

// The address as it may be logged: without a user name or password.
function withoutUserInfo(text) {
    return String(text).replace(/^([A-Za-z][A-Za-z0-9+.-]*:\/\/)[^@\/?#]*@/, "$1")
}

// "exp" of a JWT's payload, 0 when it cannot be read.
function jwtExpiry(jwt) {
    try {
        let part = String(jwt).split(".")[1].replace(/-/g, "+").replace(/_/g, "/")
        while (part.length % 4 !== 0)
            part += "="
        const exp = Number(JSON.parse(Qt.atob(part)).exp)
        return exp > 0 ? exp : 0
    } catch (e) {
        return 0
    }
}

// Runs out within the next minute, so it would not last through a load.
function expiresSoon(expirySeconds, nowMs) {
    return expirySeconds > 0 && expirySeconds * 1000 < nowMs + 60000
}

// The "mobileAppPlatform" value: the first flag of `flags` that holds.
function platformString(flags) {
    if (flags.isAndroid)
        return "web-tc-android"
    if (flags.isIos)
        return "web-tc-ios"
    if (flags.isWindows)
        return "web-tc-windows"
    if (flags.isOsx)
        return "web-tc-macos"
    if (flags.isLinux)
        return "web-tc-linux"
    return "web-tc"
}

// A stored token that is not there: absent, empty or a stringified nothing.
function tokenMissing(token) {
    return token === undefined || token === null || token === "" || token === "null"
            || token === "undefined" || token === "\"\""
}

// Reads the token and the theme from the page's own storage; the page works
// out the token's expiry, so the token itself never leaves the page.
function storageCheckScript(tokenKey) {
    return "(function() {"
            + " var t = localStorage.getItem(" + JSON.stringify(tokenKey) + ");"
            + " var exp = 0;"
            + " try {"
            + "  var s = t;"
            + "  if (s.charAt(0) === '\"') s = s.substring(1);"
            + "  if (s.charAt(s.length - 1) === '\"') s = s.substring(0, s.length - 1);"
            + "  var p = s.split('.')[1].replace(/-/g, '+').replace(/_/g, '/');"
            + "  exp = JSON.parse(atob(p)).exp || 0;"
            + " } catch (e) { exp = 0; }"
            + " return JSON.stringify({ token: t, exp: exp,"
            + "  darkmode: localStorage.getItem('darkmode') });"
            + "})()"
}

// Stores the token, the platform and the theme, in the page only when the
// page is still on `expectedOrigin` when the script runs: the page may have
// moved on since it was checked. Every value enters the script as a quoted
// literal, so the page stores the bare texts.
function storageWriteScript(expectedOrigin, tokenKey, jwt, platform, darkmode) {
    return "(function() {"
            + " if (location.origin !== " + JSON.stringify(expectedOrigin) + ") return false;"
            + " localStorage.setItem(" + JSON.stringify(tokenKey) + ", " + JSON.stringify(String(jwt)) + ");"
            + " localStorage.setItem('mobileAppPlatform', " + JSON.stringify(platform) + ");"
            + " localStorage.setItem('darkmode', " + JSON.stringify(darkmode) + ");"
            + " return true;"
            + "})()"
}

import QtQuick
import QtTest
import "../../qml/webview/PortalPages.js" as PortalPages

TestCase {
    name: "PortalPages"

    readonly property string portal: "https://portal.tamselo.example"

    function b64url(text) {
        return Qt.btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "")
    }
    function jwt(payload) {
        return b64url('{"alg":"HS256"}') + "." + b64url(JSON.stringify(payload)) + ".sig"
    }

    // A store the page scripts run against, outside a page.
    function fakeStorage(items) {
        return {
            items: items,
            getItem: function(k) { return this.items.hasOwnProperty(k) ? this.items[k] : null },
            setItem: function(k, v) { this.items[k] = String(v) }
        }
    }
    function runPageScript(script, storage, origin) {
        return new Function("localStorage", "location", "atob", "return " + script)(
                    storage, { origin: origin }, Qt.atob)
    }

    function test_portalOrigin_data() {
        return [
            { tag: "page of the portal", url: portal + "/installation/1/tc-embed/dashboard?tc_version=1", same: true },
            { tag: "scheme's own port", url: "https://portal.tamselo.example:443/x", same: true },
            { tag: "upper-case host", url: "https://PORTAL.tamselo.example/x", same: true },
            { tag: "other scheme", url: "http://portal.tamselo.example/x", same: false },
            { tag: "other port", url: "https://portal.tamselo.example:8443/x", same: false },
            { tag: "host that starts like it", url: "https://portal.tamselo.example.evil.example/", same: false },
            { tag: "portal named in the query", url: "https://evil.example/?u=https://portal.tamselo.example", same: false },
            { tag: "portal named as user", url: "https://portal.tamselo.example@evil.example/", same: false },
            { tag: "blank", url: "about:blank", same: false },
            { tag: "empty", url: "", same: false }
        ]
    }
    function test_portalOrigin(data) {
        compare(PortalPages.sameOrigin(data.url, portal), data.same)
    }

    function test_signInPage_data() {
        return [
            { tag: "portal's form", url: portal + "/login", signIn: true },
            { tag: "with a query", url: portal + "/login?next=%2Fx", signIn: true },
            { tag: "below the form", url: portal + "/login/sso", signIn: true },
            { tag: "the domain itself", url: "https://tamselo.example/login", signIn: true },
            { tag: "other host of the domain", url: "https://auth.tamselo.example/login", signIn: true },
            { tag: "other page", url: portal + "/installation/1/tc-embed/data", signIn: false },
            { tag: "longer path", url: portal + "/loginx", signIn: false },
            { tag: "domain in the path", url: "https://evil.example/portal.tamselo.example/login", signIn: false },
            { tag: "domain in the query", url: "https://evil.example/?r=tamselo.example/login", signIn: false },
            { tag: "domain as a prefix", url: "https://tamselo.example.evil.example/login", signIn: false },
            { tag: "domain as a suffix", url: "https://eviltamselo.example/login", signIn: false },
            { tag: "not the web", url: "ftp://portal.tamselo.example/login", signIn: false }
        ]
    }
    function test_signInPage(data) {
        compare(PortalPages.isSignInPage(data.url, "tamselo.example"), data.signIn)
    }

    // Within a minute counts as run out; unreadable counts as not.
    function test_jwtExpiry_data() {
        const now = Date.now()
        const s = Math.floor(now / 1000)
        return [
            { tag: "61 s left", jwt: jwt({ exp: s + 61 }), now: now, expired: false },
            { tag: "59 s left", jwt: jwt({ exp: s + 59 }), now: now, expired: true },
            { tag: "long gone", jwt: jwt({ exp: 1000 }), now: now, expired: true },
            { tag: "no exp", jwt: jwt({ sub: "42" }), now: now, expired: false },
            { tag: "not a JWT", jwt: "garbage", now: now, expired: false },
            { tag: "payload not JSON", jwt: "a." + b64url("{x") + ".c", now: now, expired: false }
        ]
    }
    function test_jwtExpiry(data) {
        compare(PortalPages.expiresSoon(PortalPages.jwtExpiry(data.jwt), data.now), data.expired)
    }

    // The page works the expiry out of a bare token and of one in quotes.
    function test_storageCheckReadsTheStore_data() {
        const token = jwt({ exp: 1900000000 })
        return [
            { tag: "bare", stored: token, exp: 1900000000 },
            { tag: "quoted", stored: '"' + token + '"', exp: 1900000000 },
            { tag: "unreadable", stored: "x.y.z", exp: 0 },
            { tag: "absent", stored: null, exp: 0 }
        ]
    }
    function test_storageCheckReadsTheStore(data) {
        const items = { darkmode: "1" }
        if (data.stored !== null)
            items["qpn.prod.storage.token"] = data.stored
        const result = JSON.parse(runPageScript(PortalPages.storageCheckScript("qpn.prod.storage.token"),
                                                fakeStorage(items), portal))
        compare(result.token, data.stored)
        compare(result.exp, data.exp)
        compare(result.darkmode, "1")
    }

    function test_tokenMissing() {
        const missing = [undefined, null, "", "null", "undefined", '""']
        for (let i = 0; i < missing.length; ++i)
            verify(PortalPages.tokenMissing(missing[i]), String(missing[i]))
        verify(!PortalPages.tokenMissing("a.b.c"))
    }

    // The token reaches the store as its bare text, whatever it holds, and
    // only while the page is on the portal's origin.
    function test_storageWrite() {
        const token = 'a"b\\c\'d</script>\u2028e'
        const script = PortalPages.storageWriteScript(portal, "qpn.prod.storage.token", token,
                                                      "web-tc-linux", 1)
        const store = fakeStorage({})
        verify(runPageScript(script, store, portal))
        compare(store.items["qpn.prod.storage.token"], token)
        compare(store.items.mobileAppPlatform, "web-tc-linux")
        compare(store.items.darkmode, "1")

        const elsewhere = fakeStorage({})
        verify(!runPageScript(script, elsewhere, "https://evil.example"))
        compare(Object.keys(elsewhere.items).length, 0)
    }

    function test_platformString_data() {
        return [
            { tag: "android", flags: { isAndroid: true, isLinux: true }, text: "web-tc-android" },
            { tag: "ios", flags: { isIos: true, isOsx: true }, text: "web-tc-ios" },
            { tag: "windows", flags: { isWindows: true }, text: "web-tc-windows" },
            { tag: "macos", flags: { isOsx: true }, text: "web-tc-macos" },
            { tag: "linux", flags: { isLinux: true }, text: "web-tc-linux" },
            { tag: "none", flags: {}, text: "web-tc" }
        ]
    }
    function test_platformString(data) {
        compare(PortalPages.platformString(data.flags), data.text)
    }

    function test_logsNoUserInfo() {
        compare(PortalPages.withoutUserInfo("https://user:secret@portal.tamselo.example/login?a=b@c"),
                "https://portal.tamselo.example/login?a=b@c")
        compare(PortalPages.withoutUserInfo(portal + "/x"), portal + "/x")
    }
}

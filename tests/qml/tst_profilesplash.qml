import QtQuick
import QtTest
import qml

// The partner splash with a profile: its step times, the order of its two
// signals and where it leaves its pictures.
TestCase {
    id: testCase
    name: "ProfileSplash"
    width: 400
    height: 700
    when: windowShown

    readonly property Item host: parent
    readonly property string sivranoId: "b62e07d9a41c58f3e29d0b7a6c1f4835"

    Component {
        id: splashComponent
        ProfileSplashScreen {}
    }

    function initTestCase() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        ProfileManager.setProfile(" ")
    }

    function test_partTimes_data() {
        return [
            { tag: "default", base: 1500, parts: [150, 600, 750, 150] },
            { tag: "cut towards zero", base: 1234, parts: [123, 493, 617, 123] }
        ]
    }

    function test_partTimes(data) {
        const splash = createTemporaryObject(splashComponent, host)
        if (data.base !== 1500)
            splash.fakeSplashScreenTime = data.base
        compare([splash.fakeSplashScreenFirstPartTime, splash.fakeSplashScreenSecondPartTime,
                 splash.fakeSplashScreenThirdPartTime, splash.fakeSplashScreenEndTime], data.parts)
    }

    function test_sequence() {
        ProfileManager.setProfile(sivranoId)
        verify(VStyle.validProfile)
        const splash = createTemporaryObject(splashComponent, host, { fakeSplashScreenTime: 400 })
        compare(String(splash.color), String(Qt.color(VStyle.lightPrimaryColor)))
        const order = []
        splash.aboutToFinish.connect(function () { order.push("aboutToFinish:" + splash.visible) })
        splash.splashTerminated.connect(function () { order.push("splashTerminated:" + splash.visible) })
        splash.running = true
        tryVerify(function () { return order.length === 2 }, 5000)
        compare(order, ["aboutToFinish:true", "splashTerminated:false"])
        verify(!splash.running)
        compare(splash.partnerLogoBox.opacity, 1)
        compare(splash.applicationLogo.y, height - 189)
        compare(String(splash.color), String(VStyle.primaryProfileColor))
    }
}

import QtQuick
import QtTest
import qml

// The style singleton against its real back ends: the desktop colour scheme
// object and the profile manager of the runner (tst_qml.cpp).
TestCase {
    id: testCase
    name: "VStyle"

    readonly property string sivranoId: "b62e07d9a41c58f3e29d0b7a6c1f4835"
    readonly property string repairsId: "d7e2094b-58c3-4a16-8f2d-6c19b7a0e541"

    // Bindings the way pages write them: one on a property, one on isDark().
    QtObject {
        id: page
        property string background: VStyle.backgroundPrimaryColor
        property bool darkPicture: VStyle.isDark()
        property color toolbar: VStyle.toolbarProfileColor
        property color chart: VStyle.darkSafeAccent("#ffffff")
    }

    function cleanup() {
        VStyle.themeMode = 0
        DesktopColorScheme.colorScheme = 0
        ProfileManager.setProfile(" ")
        VStyle.windowWidth = 0
        VStyle.statusBarHeight = 16
        VStyle.setFullWindowView(false)
    }

    // Compared in eight-bit form: blends land between the 8-bit steps.
    function sameColor(actual, expected, what) {
        compare(String(actual), String(Qt.color(String(expected))), what)
    }

    // desktop: 0 unknown, 1 light, 2 dark (DesktopColorScheme.Scheme)
    function test_theme_decision_data() {
        return [
            { tag: "auto, dark desktop", mode: 0, desktop: 2, dark: true },
            { tag: "auto, light desktop", mode: 0, desktop: 1, dark: false },
            { tag: "auto, no scheme", mode: 0, desktop: 0, dark: false },
            { tag: "light mode, dark desktop", mode: 1, desktop: 2, dark: false },
            { tag: "dark mode, light desktop", mode: 2, desktop: 1, dark: true },
            { tag: "unknown mode 3, dark desktop", mode: 3, desktop: 2, dark: false },
            { tag: "unknown mode -1, dark desktop", mode: -1, desktop: 2, dark: false }
        ]
    }

    function test_theme_decision(data) {
        DesktopColorScheme.colorScheme = data.desktop
        VStyle.themeMode = data.mode
        compare(VStyle.isDark(), data.dark)
        compare(VStyle.primaryColor, data.dark ? "#333333" : "#387dc5")
        compare(VStyle.normalTextColor, data.dark ? "#FAFAFA" : "#222222")
        compare(VStyle.backgroundPrimaryColor, data.dark ? "#3d3d3d" : "white")
        compare(VStyle.settingsPageBackground, data.dark ? "#343434" : "#F5F5F5")
        compare(VStyle.dialogButtonTextColor, data.dark ? "#FAFAFA" : "#2196F3")
        compare(VStyle.dialogButtonBackgroundColor, "transparent")
        compare(VStyle.buttonDisabledColor, data.dark ? "#6E6E6E" : "#E8E8E8")
        compare(VStyle.linkColor, data.dark ? "#64B5F6" : "#2196F3")
        compare(VStyle.styleTextWithLinkColor("<a href='x'>x</a>"),
                "<style>a { color: " + (data.dark ? "#64B5F6" : "#2196F3")
                + "; }</style><a href='x'>x</a>")
        // Fixed colours ignore the theme.
        compare(VStyle.tamseloColor, "#387dc5")
        compare(VStyle.colorDemoProduct, "#F5C811")
    }

    function test_desktop_switch_reaches_bindings_live() {
        VStyle.themeMode = 0
        DesktopColorScheme.colorScheme = 2
        compare(page.background, "#3d3d3d")
        compare(page.darkPicture, true)
        sameColor(page.chart, "#d6d6d6", "chart colour in dark")

        DesktopColorScheme.colorScheme = 1
        compare(page.background, "white")
        compare(page.darkPicture, false)
        sameColor(page.chart, "#ffffff", "chart colour in light")

        // A fixed mode ignores the desktop.
        VStyle.themeMode = 1
        DesktopColorScheme.colorScheme = 2
        compare(page.darkPicture, false)
        VStyle.themeMode = 2
        DesktopColorScheme.colorScheme = 1
        compare(page.darkPicture, true)
        compare(page.background, "#3d3d3d")
    }

    function test_dark_dialog_button_text_follows_normal_text() {
        compare(VStyle.darkDialogButtonTextColor, VStyle.darkNormalTextColor)
    }

    function test_darkSafeAccent_data() {
        return [
            { tag: "white, dark", dark: true, args: ["#ffffff"], expected: "#d6d6d6" },
            { tag: "white, light", dark: false, args: ["#ffffff"], expected: "#ffffff" },
            { tag: "name, dark", dark: true, args: ["white"], expected: "#d6d6d6" },
            // 0.5 over black: half of each channel.
            { tag: "own opacity and background", dark: true, args: ["#ff8000", 0.5, "#000000"],
              expected: "#804000" },
            // The alpha survives in light and is dropped in dark.
            { tag: "alpha, light", dark: false, args: ["#80ff0000"], expected: "#80ff0000" },
            { tag: "alpha, dark", dark: true, args: ["#80ff0000"], expected: "#d60a0a" }
        ]
    }

    function test_darkSafeAccent(data) {
        VStyle.themeMode = data.dark ? 2 : 1
        sameColor(VStyle.darkSafeAccent.apply(VStyle, data.args), data.expected, data.tag)
    }

    function test_large_screen_layout_on_desktop() {
        verify(VStyle.isDesktop && VStyle.isLinux && VStyle.isPortrait && VStyle.isLargeScreen)
        compare(VStyle.useLargeScreenLayout, false, "before the window wrote its size")
        VStyle.windowWidth = 720
        compare(VStyle.useLargeScreenLayout, false)
        VStyle.windowWidth = 721
        compare(VStyle.useLargeScreenLayout, true)
    }

    function test_large_screen_layout_rule_data() {
        return [
            { tag: "desktop 720", width: 720, desktop: true, portrait: true, large: true, wide: false },
            { tag: "desktop 721", width: 721, desktop: true, portrait: true, large: true, wide: true },
            { tag: "tablet portrait", width: 2000, desktop: false, portrait: true, large: true, wide: false },
            { tag: "tablet landscape 720", width: 720, desktop: false, portrait: false, large: true, wide: false },
            { tag: "tablet landscape 721", width: 721, desktop: false, portrait: false, large: true, wide: true },
            { tag: "phone landscape", width: 2000, desktop: false, portrait: false, large: false, wide: false }
        ]
    }

    function test_large_screen_layout_rule(data) {
        compare(VStyle._largeLayout(data.width, data.desktop, data.portrait, data.large), data.wide)
    }

    function test_toolbar_height_follows_status_bar() {
        compare(VStyle.defaultToolBarHeight, 64)
        compare(VStyle._toolBarHeight(false, 16), 72, "elsewhere")
        VStyle.statusBarHeight = 40
        compare(VStyle.defaultToolBarHeight, 88)
    }

    function test_full_window_view() {
        compare(VStyle.appMinimumHeight, 600)
        VStyle.setFullWindowView(true)
        compare(VStyle.appMinimumHeight, 203)
        VStyle.setFullWindowView(false)
        compare(VStyle.appMinimumHeight, 600)
        // On a phone it does nothing.
        VStyle._setFullWindowView(false, true)
        compare(VStyle.appMinimumHeight, 600)
    }

    function test_without_profile_fallbacks_data() {
        return [ { tag: "light", dark: false }, { tag: "dark", dark: true } ]
    }

    function test_without_profile_fallbacks(data) {
        VStyle.themeMode = data.dark ? 2 : 1
        compare(VStyle.validProfile, false)
        sameColor(VStyle.toolbarProfileColor, VStyle.toolbarColor, "tool bar")
        sameColor(VStyle.primaryProfileColor, VStyle.primaryColor, "primary")
        sameColor(VStyle.accentProfileColor, VStyle.tamseloAccentColor, "accent")
        sameColor(VStyle.primaryProfileContrastColor, VStyle.titleTextColor, "primary contrast")
        sameColor(VStyle.accentProfileContrastColor, "white", "accent contrast")
        sameColor(VStyle.backgroundProfileContrastColor, "#2196F3", "background contrast")
        compare(VStyle.tamseloLogoPath, "qrc:/theme/tamselo_logo.svg")
        compare(VStyle.logoPath, "")
        compare(VStyle.profileUrl, "")
    }

    function test_profile_overrides_and_deactivation() {
        VStyle.themeMode = 1
        ProfileManager.setProfile(sivranoId)
        compare(VStyle.validProfile, true)
        sameColor(VStyle.toolbarProfileColor, "#002A5A", "tool bar")
        sameColor(page.toolbar, "#002A5A", "page binding")
        sameColor(VStyle.primaryProfileColor, "#002A5A", "primary")
        sameColor(VStyle.accentProfileColor, "#A0895E", "accent")
        sameColor(VStyle.primaryProfileContrastColor, "#FFFFFF", "primary contrast")
        sameColor(VStyle.backgroundProfileContrastColor, "#2196F3", "light contrast")
        // Sivrano gives no maker's logo: the default stays.
        compare(VStyle.tamseloLogoPath, "qrc:/theme/tamselo_logo.svg")
        compare(VStyle.logoPath, "qrc:/theme/profile_logos/sivrano.svg")
        verify(VStyle.profileUrl !== "")

        // Dark: the profile colour is blended, 0.8 over #333333.
        VStyle.themeMode = 2
        sameColor(VStyle.toolbarProfileColor, Qt.rgba((0x00 * 0.8 + 0x33 * 0.2) / 255,
                                                      (0x2A * 0.8 + 0x33 * 0.2) / 255,
                                                      (0x5A * 0.8 + 0x33 * 0.2) / 255, 1),
                  "blended tool bar")
        // No dark contrast colour in this profile: the fallback, unblended.
        sameColor(VStyle.backgroundProfileContrastColor, "#2196F3", "dark contrast")

        ProfileManager.setProfile(" ")
        compare(VStyle.validProfile, false)
        sameColor(VStyle.toolbarProfileColor, "#333333", "tool bar restored")
        sameColor(page.toolbar, "#333333", "page binding restored")
        sameColor(VStyle.accentProfileColor, "#E67A2E", "accent restored")
        compare(VStyle.logoPath, "")
        compare(VStyle.profileUrl, "")
    }

    function test_profile_colour_without_contrast_keeps_title_text() {
        VStyle.themeMode = 1
        ProfileManager.setProfile(repairsId)
        sameColor(VStyle.toolbarProfileColor, "#FF7427", "tool bar")
        sameColor(VStyle.primaryProfileContrastColor, VStyle.titleTextColor, "text on tool bar")
        sameColor(VStyle.accentProfileContrastColor, "white", "text on accent")
        compare(VStyle.logoPath, "qrc:/theme/profile_logos/repairs-logo.svg")
    }
}

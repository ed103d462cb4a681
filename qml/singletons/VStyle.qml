pragma Singleton
import QtQuick
import QtQuick.Templates as T

// The one place where the look of the interface is decided. Every page reads
// these members in its bindings, so each is a plain notified property; only
// the five functions are calls. Back-end sources: PlatformHelper (read once),
// ProfileManager and DesktopColorScheme (followed through their signals).
QtObject {
    id: style

    // --- Theme mode: 0 automatic (desktop decides), 1 light, 2 dark --------
    property int themeMode: 0

    // Kept as a property so that the thousands of colour bindings depend on
    // one value instead of each re-reading the back end.
    readonly property bool _dark: themeMode === 0 ? DesktopColorScheme.dark : themeMode === 2

    function isDark() {
        return _dark
    }

    // --- Theme colour constants ---------------------------------------------
    readonly property string lightPrimaryColor: "#387dc5"
    readonly property string darkPrimaryColor: "#333333"
    readonly property string lightSecondaryColor: "#2e69a4"
    readonly property string darkSecondaryColor: "#373737"
    readonly property string lightTamseloAccentColor: "#FF7427"
    readonly property string darkTamseloAccentColor: "#E67A2E"
    readonly property string lightTitleTextColor: "#FFFFFF"
    readonly property string darkTitleTextColor: "#FAFAFA"
    readonly property string lightNormalTextColor: "#222222"
    readonly property string darkNormalTextColor: "#FAFAFA"
    readonly property string lightDescriptionTextColor: "#777777"
    readonly property string darkDescriptionTextColor: "#FAFAFA"
    readonly property string lightAuxTextColor: "#94CCF9"
    readonly property string darkAuxTextColor: "#6FB8F5"
    readonly property string lightDisabledTextColor: "#999999"
    readonly property string darkDisabledTextColor: "#6E6E6E"
    readonly property string lightLinkColor: "#2196F3"
    readonly property string darkLinkColor: "#64B5F6"
    readonly property string lightToolbarColor: "#387dc5"
    readonly property string darkToolbarColor: "#333333"
    readonly property string lightBackgroundPrimaryColor: "white"
    readonly property string darkBackgroundPrimaryColor: "#3d3d3d"
    readonly property string lightBackgroundSecondaryColor: "#F4F4F4"
    readonly property string darkBackgroundSecondaryColor: "#3c3c3c"
    readonly property string lightBackgroundContrastColor: "#DADADA"
    readonly property string darkBackgroundContrastColor: "#434341"
    readonly property string lightChartBackgroundColor: "#F4F4F4"
    readonly property string darkChartBackgroundColor: "#434341"
    readonly property string lightDevicePageBackgroundColor: "#2e69a4"
    readonly property string darkDevicePageBackgroundColor: "#3c3c3c"
    readonly property string lightDevicePaneColor: "#387dc5"
    readonly property string darkDevicePaneColor: "#3d3d3d"
    readonly property string settingsPageBackgroundLight: "#F5F5F5"
    readonly property string settingsPageBackgroundDark: "#343434"
    readonly property string lightSettingItemColor: "#FFFFFF"
    readonly property string darkSettingItemColor: "#3d3d3d"
    readonly property string lightCardImgBgColor: "#F6F6F6"
    readonly property string darkCardImgBgColor: "#4A4A4A"
    readonly property string lightCardBackgroundColor: "#FFFFFF"
    readonly property string darkCardBackgroundColor: "#424242"
    readonly property string lightButtonBackgroundColor: "#2196F3"
    readonly property string darkButtonBackgroundColor: "#4A4A4A"
    readonly property string lightButtonSelectedBgColor: "#2196F3"
    readonly property string darkButtonSelectedBgColor: "#6E6E6E"
    readonly property string lightButtonUnselectedBgColor: "#E8E8E8"
    readonly property string darkButtonUnselectedBgColor: "#4A4A4A"
    readonly property string lightButtonDevicePageColor: "#3574B3"
    readonly property string darkButtonDevicePageColor: "#4A4A4A"
    readonly property string lightButtonBorderColor: "#4B8BCD"
    readonly property string darkButtonBorderColor: "#6E6E6E"
    readonly property string lightDialogButtonBackgroundColor: "transparent"
    readonly property string darkDialogButtonBackgroundColor: "transparent"
    readonly property string lightDialogButtonTextColor: "#2196F3"
    readonly property string darkDialogButtonTextColor: darkNormalTextColor
    readonly property string lightDividerLineColor: "#E0E0E0"
    readonly property string darkDividerLineColor: "#343434"
    readonly property string lightListSectionColor: "#F4F4F4"
    readonly property string darkListSectionColor: "#333333"
    // Error texts (a wrong password, an entry not accepted): at least 4.5:1
    // on the dialog and page backgrounds of their theme.
    readonly property string lightErrorTextColor: "#C62828"
    readonly property string darkErrorTextColor: "#EF9A9A"

    // --- Derived theme colours ----------------------------------------------
    readonly property string primaryColor: _dark ? darkPrimaryColor : lightPrimaryColor
    readonly property string secondaryColor: _dark ? darkSecondaryColor : lightSecondaryColor
    readonly property string tamseloAccentColor: _dark ? darkTamseloAccentColor
                                                       : lightTamseloAccentColor
    readonly property string titleTextColor: _dark ? darkTitleTextColor : lightTitleTextColor
    readonly property string normalTextColor: _dark ? darkNormalTextColor : lightNormalTextColor
    readonly property string descriptionTextColor: _dark ? darkDescriptionTextColor
                                                         : lightDescriptionTextColor
    readonly property string auxTextColor: _dark ? darkAuxTextColor : lightAuxTextColor
    readonly property string disabledTextColor: _dark ? darkDisabledTextColor
                                                      : lightDisabledTextColor
    readonly property string linkColor: _dark ? darkLinkColor : lightLinkColor
    readonly property string toolbarColor: _dark ? darkToolbarColor : lightToolbarColor
    readonly property string backgroundPrimaryColor: _dark ? darkBackgroundPrimaryColor
                                                           : lightBackgroundPrimaryColor
    readonly property string backgroundSecondaryColor: _dark ? darkBackgroundSecondaryColor
                                                             : lightBackgroundSecondaryColor
    readonly property string backgroundContrastColor: _dark ? darkBackgroundContrastColor
                                                            : lightBackgroundContrastColor
    readonly property string chartBackgroundColor: _dark ? darkChartBackgroundColor
                                                         : lightChartBackgroundColor
    readonly property string devicePageBackgroundColor: _dark ? darkDevicePageBackgroundColor
                                                              : lightDevicePageBackgroundColor
    readonly property string devicePaneColor: _dark ? darkDevicePaneColor : lightDevicePaneColor
    readonly property string settingsPageBackground: _dark ? settingsPageBackgroundDark
                                                           : settingsPageBackgroundLight
    readonly property string settingItemColor: _dark ? darkSettingItemColor
                                                     : lightSettingItemColor
    readonly property string cardImgBgColor: _dark ? darkCardImgBgColor : lightCardImgBgColor
    readonly property string cardBackgroundColor: _dark ? darkCardBackgroundColor
                                                        : lightCardBackgroundColor
    readonly property string buttonBackgroundColor: _dark ? darkButtonBackgroundColor
                                                          : lightButtonBackgroundColor
    readonly property string buttonSelectedBackgroundColor: _dark ? darkButtonSelectedBgColor
                                                                  : lightButtonSelectedBgColor
    readonly property string buttonUnselectedBackgroundColor: _dark ? darkButtonUnselectedBgColor
                                                                    : lightButtonUnselectedBgColor
    readonly property string buttonDevicePageColor: _dark ? darkButtonDevicePageColor
                                                          : lightButtonDevicePageColor
    readonly property string buttonBorderColor: _dark ? darkButtonBorderColor
                                                      : lightButtonBorderColor
    readonly property string dialogButtonBackgroundColor: _dark ? darkDialogButtonBackgroundColor
                                                                : lightDialogButtonBackgroundColor
    readonly property string dialogButtonTextColor: _dark ? darkDialogButtonTextColor
                                                          : lightDialogButtonTextColor
    readonly property string buttonDisabledColor: _dark ? "#6E6E6E" : "#E8E8E8"
    readonly property string dividerLineColor: _dark ? darkDividerLineColor : lightDividerLineColor
    // The advice band of an alert: a pale blue band with blue text, a dark
    // blue-grey one with light blue text in the dark theme.
    readonly property string adviceBackgroundColor: _dark ? "#34434f" : "#E1F5FE"
    readonly property string adviceTextColor: _dark ? darkAuxTextColor : "#316dac"
    readonly property string listSectionColor: _dark ? darkListSectionColor : lightListSectionColor
    readonly property string errorTextColor: _dark ? darkErrorTextColor : lightErrorTextColor

    // --- Fixed colours --------------------------------------------------------
    // Same as the light primary colour, but kept in the dark theme too.
    readonly property string tamseloColor: "#387dc5"
    // The onboarding tour and its pointer: the dark theme's primary colour is
    // the page's below them, where the pointer would not show.
    readonly property string onboardingColor: tamseloColor
    readonly property string colorDemoProduct: "#F5C811"

    // --- Text face ------------------------------------------------------------
    // The family the controls style gives its labels, for plain Text items
    // that stand in for labels where a Label per row would cost a style
    // object each. Read off one bare control outside any window, which
    // resolves its font from the style's theme as a page's labels do (the
    // style gives labels no face of their own). Not a text item: one made
    // while a page's first binding creates this object upsets that binding.
    readonly property string labelFontFamily: _labelFace.font.family
    readonly property T.Control _labelFace: T.Control {}

    // --- Partner profile overrides --------------------------------------------
    readonly property var _profile: ProfileManager.activeProfile
    property bool validProfile: _text(_profile.id).trim() !== ""

    // A field the profile lacks reads as the empty text, so its fallback holds.
    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function _profileField(name) {
        return validProfile ? _text(_profile[name]) : ""
    }

    function _profileColor(name, fallback) {
        const field = _profileField(name)
        return field !== "" ? darkSafeAccent(field) : fallback
    }

    readonly property color toolbarProfileColor: _profileColor("primaryColor", toolbarColor)
    readonly property color primaryProfileColor: _profileColor("primaryColor", primaryColor)
    readonly property color accentProfileColor: _profileColor("accentColor", tamseloAccentColor)
    readonly property color primaryProfileContrastColor: _profileColor("primaryContrastColor",
                                                                       titleTextColor)
    readonly property color accentProfileContrastColor: _profileColor("accentContrastColor",
                                                                      "white")
    readonly property color lightThemeProfileContrastColor: _profileColor(
                                                                "lightBackgroundContrastColor",
                                                                "#2196F3")
    readonly property color darkThemeProfileContrastColor: _profileColor(
                                                               "darkBackgroundContrastColor",
                                                               "#2196F3")
    readonly property color backgroundProfileContrastColor: _dark ? darkThemeProfileContrastColor
                                                                  : lightThemeProfileContrastColor
    readonly property string tamseloLogoPath: _profileField("tamseloLogo") !== ""
                                              ? _profileField("tamseloLogo")
                                              : "qrc:/theme/tamselo_logo.svg"
    readonly property string logoPath: _profileField("logo")
    readonly property string profileUrl: _profileField("url")

    // --- Platform flags -------------------------------------------------------
    readonly property bool isAndroid: Qt.platform.os === "android"
    readonly property bool isIos: Qt.platform.os === "ios"
    readonly property bool isOsx: Qt.platform.os === "osx"
    readonly property bool isWindows: Qt.platform.os === "windows"
    readonly property bool isLinux: Qt.platform.os === "linux" && !isAndroid
    readonly property bool isDesktop: isOsx || isWindows || isLinux
    readonly property bool isPortrait: isDesktop
                                       || Screen.primaryOrientation === Qt.PortraitOrientation
                                       || Screen.primaryOrientation
                                       === Qt.InvertedPortraitOrientation
    // Asked once: the answer carries no change signal.
    readonly property bool isLargeScreen: PlatformHelper.isScreenLarge()

    // --- Window, page and tool-bar sizes --------------------------------------
    property real windowWidth: 0
    property real windowHeight: 0
    readonly property real minimumPageWidth: 400
    readonly property real minimumSidePageWidth: 360
    // Strict bound: a window exactly 720 wide keeps the compact layout.
    readonly property bool useLargeScreenLayout: _largeLayout(windowWidth, isDesktop, isPortrait,
                                                              isLargeScreen)
    readonly property real appMinimumWidth: 360
    readonly property real appMinimumHeight: _fullWindowMode ? 203 : 600
    property real statusBarHeight: 16
    property real safeAreaTop: 0
    property real safeAreaBottom: 0
    property real safeAreaBottomCustom: 0
    property real maxSafeAreaBottom: 0
    readonly property real defaultToolBarHeight: _toolBarHeight(isDesktop, statusBarHeight)
    readonly property real pixelDensity: Screen.pixelDensity * 25.4

    property bool _fullWindowMode: false

    // The platform rules as plain functions, so that the phone and tablet
    // answers can be checked on a desktop.
    function _largeLayout(width, desktop, portrait, largeScreen) {
        return width > 720 && (desktop || (!portrait && largeScreen))
    }

    function _toolBarHeight(desktop, statusBar) {
        return (desktop ? 48 : 56) + statusBar
    }

    function _setFullWindowView(desktop, fullWindow) {
        if (desktop)
            _fullWindowMode = fullWindow
    }

    // --- Operating-system facts -----------------------------------------------
    // The PlatformHelper calls carry no change signal: evaluated once.
    property real osMajorVersion: Math.round(PlatformHelper.getMajorOsVersion() * 100) / 100
    property real osMinorVersion: PlatformHelper.getMinorOsVersion()
    property real osMicroVersion: PlatformHelper.getMicroOsVersion()
    property string osVersionString: PlatformHelper.getOsVersionString()
    readonly property int androidSdkVersion: PlatformHelper.androidSdkVersion
    readonly property real minAndroidVersion: 8.0
    readonly property real minOsxVersion: 11.0
    readonly property real minIosVersion: 14.0
    readonly property real minWindowsVersion: 10.0
    readonly property string minWindowsVersionString: "10.0"

    // --- Functions ------------------------------------------------------------

    // Tones a bright colour down for the dark theme by blending it over the
    // dark background, fully opaque; the light theme keeps it as given.
    // A binding that calls it depends on the theme through the read of _dark.
    function darkSafeAccent(foregroundHex, opacity, backgroundHex) {
        const fg = Qt.color(foregroundHex)
        if (!_dark)
            return fg
        const alpha = opacity === undefined ? 0.8 : opacity
        const bg = Qt.color(backgroundHex === undefined ? darkPrimaryColor : backgroundHex)
        return Qt.rgba(fg.r * alpha + bg.r * (1 - alpha), fg.g * alpha + bg.g * (1 - alpha),
                       fg.b * alpha + bg.b * (1 - alpha), 1)
    }

    function setFullWindowView(fullWindow) {
        _setFullWindowView(isDesktop, fullWindow)
    }

    function styleTextWithLinkColor(text) {
        return "<style>a { color: " + linkColor + "; }</style>" + text
    }

    function getDiagonal() {
        const w = Screen.width / pixelDensity
        const h = Screen.height / pixelDensity
        return Math.sqrt(w * w + h * h)
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The settings tool bar: which menu entries it offers and when, the names
// it gives settings files, and what it tells the user about the settings
// manager's answers, failures included.
TestCase {
    id: testCase
    name: "SettingsToolBar"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    property bool isDemoProduct: false
    property var product: ({ family: "Alpha", model: "X 12/30" })

    Component {
        id: toolBarComponent
        Rectangle {
            property alias bar: bar
            width: 480
            height: 56
            ToolBarActionsSettingsMain {
                id: bar
                bindPrefix: "com.test.toolbar"
            }
        }
    }

    function initTestCase() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function makeBar(props) {
        var holder = createTemporaryObject(toolBarComponent, host)
        for (var key in props)
            holder.bar[key] = props[key]
        return holder.bar
    }

    function entry(bar, name) {
        for (var i = 0; i < bar.menu.count; ++i) {
            if (bar.menu.itemAt(i).objectName === name)
                return bar.menu.itemAt(i)
        }
        return null
    }

    function test_fileNames_data() {
        return [
            { tag: "plain", name: "boat", safe: true },
            { tag: "blank inside", name: "my boat 2", safe: true },
            { tag: "slash", name: "../boat", safe: false },
            { tag: "sub folder", name: "a/b", safe: false },
            { tag: "backslash", name: "a\\b", safe: false },
            { tag: "dots inside", name: "a..b", safe: false },
            { tag: "leading dot", name: ".hidden", safe: false },
            { tag: "control character", name: "a\u0007b", safe: false },
            { tag: "line break", name: "a\nb", safe: false },
            { tag: "only blanks", name: "   ", safe: false },
            { tag: "empty", name: "", safe: false },
        ]
    }

    function test_fileNames(data) {
        var bar = makeBar({})
        compare(bar.isSafeFileName(data.name), data.safe)
    }

    function test_extension_data() {
        return [
            { tag: "added", path: "file:///tmp/boat", expected: "file:///tmp/boat.vozo" },
            // As the desktop's file dialog gives it: a plain path.
            { tag: "added to a path", path: "/tmp/out #1/\u0437\u0430\u0440\u044f\u0434 #2",
              expected: "/tmp/out #1/\u0437\u0430\u0440\u044f\u0434 #2.vozo" },
            { tag: "kept", path: "/tmp/boat.vozo", expected: "/tmp/boat.vozo" },
            { tag: "capitals kept", path: "/tmp/boat.VOZO", expected: "/tmp/boat.VOZO" },
        ]
    }

    function test_extension(data) {
        compare(makeBar({}).withExtension(data.path), data.expected)
    }

    function test_shareFileName() {
        compare(makeBar({}).shareFileName(), "AlphaX_12_30.vozo")
    }

    function test_menuEntries_data() {
        return [
            { tag: "nothing", files: false, reset: false, info: false, more: false, shown: [] },
            { tag: "only info", files: false, reset: false, info: true, more: true, shown: ["productInfoEntry"] },
            { tag: "all on desktop", files: true, reset: true, info: true, more: true,
                shown: ["importEntry", "saveEntry", "productInfoEntry", "resetEntry"] },
            { tag: "demo", files: true, reset: true, info: true, more: true, demo: true,
                shown: ["saveEntry", "productInfoEntry", "resetEntry"] },
        ]
    }

    function test_menuEntries(data) {
        isDemoProduct = data.demo === true
        var bar = makeBar({ hasSettingsFiles: data.files, hasResetFuntion: data.reset, hasProductInfo: data.info })
        compare(findChild(bar, "moreButton").visible, data.more)
        var shown = []
        for (var name of ["importEntry", "saveEntry", "shareEntry", "productInfoEntry", "resetEntry"]) {
            if (entry(bar, name).shown)
                shown.push(name)
        }
        compare(shown, data.shown)
        // A demo's settings count as fetched; its reset stays off.
        if (data.demo) {
            verify(entry(bar, "saveEntry").enabled)
            verify(!entry(bar, "resetEntry").enabled)
            compare(entry(bar, "resetEntry").opacity, 0.3)
        }
        isDemoProduct = false
    }

    function test_lockedImportDoesNothing() {
        var bar = makeBar({ hasSettingsFiles: true, settingsFetched: true, hasSettingsLock: true,
                              settingsLockEnabletButLocked: true })
        compare(bar.settingsLockStatus, 2)
        verify(entry(bar, "importEntry").enabled)
        compare(entry(bar, "importEntry").opacity, 0.3)
        bar.importSettings()
        verify(!bar.messageDialog.visible)
    }

    readonly property string demoFile: ":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo"

    function invalidFile() {
        var url = String(FileHandler.getSettingsLocation()) + "/broken.vozo"
        verify(FileHandler.writeFile("not a settings file", url))
        return url
    }

    function test_managerMessages_data() {
        return [
            // Also the answer to a mere support check.
            { tag: "no definition", act: function (bar) { SettingsManager.checkSettingsFileSupport(1) },
                shown: false },
            { tag: "invalid file", act: function (bar) { bar.loadFile(testCase.invalidFile()) },
                shown: true, text: "Error loading file:<br><br>" + SettingsManager.errorDescription(2) },
        ]
    }

    function test_managerMessages(data) {
        var bar = makeBar({ bindPrefix: SettingsManager.createFakeTarget(demoFile) })
        data.act(bar)
        compare(bar.messageDialog.visible, data.shown)
        if (data.shown) {
            compare(bar.messageDialog.text, data.text)
            bar.messageDialog.close()
        }
    }

    // A file that sets a load output, imported on a charger that has none:
    // the bar names the setting as not written, never "no differences".
    function test_settingTheDeviceLacksIsNamed() {
        const write = function (name, data) {
            const url = String(FileHandler.getSettingsLocation()) + "/" + name
            verify(FileHandler.writeFile(JSON.stringify({
                "productid": "0xa053", "minfwversion": "0x163ff", "appversion": "v6.51",
                "structureversion": 1, "data": data }), url))
            return url
        }
        const charger = write("no load output.vozo", { "/FirmwareVersion": 91135 })
        const file = write("load output.vozo", { "/FirmwareVersion": 91135,
                                                 "/Capabilities/HasLoadOutput": 1,
                                                 "/Settings/Load/OperationMode": 1 })
        const bar = makeBar({ bindPrefix: SettingsManager.createFakeTarget(charger) })
        bar.loadFile(file)
        verify(bar.messageDialog.visible)
        compare(bar.messageDialog.text, bar.restoreIncompleteText([], ["Load output"], false))
        bar.messageDialog.close()
        FileHandler.removeFile(charger)
        FileHandler.removeFile(file)
    }

    function test_silencedConnections() {
        var bar = makeBar({ bindPrefix: SettingsManager.createFakeTarget(demoFile),
                            disableToolBarSettingsManagerConnections: true })
        var other = makeBar({ bindPrefix: bar.bindPrefix })
        bar.loadFile(invalidFile())
        verify(!bar.messageDialog.visible)
        // The answer to the silenced bar's own load is nobody else's.
        verify(!other.messageDialog.visible)
    }

    Component {
        id: panelComponent
        LeftPanel {
            width: 300
            height: 640
        }
    }

    // The settings manager is one for every page: with two settings pages'
    // bars and the drawer listening, each of its answers is one message.
    function test_oneMessagePerEvent_data() {
        return [
            { tag: "saved", act: function (bars, panel, saved) { verify(bars[1].saveTo(saved)) },
                shownBy: 1, title: "Settings saved" },
            { tag: "no changes", act: function (bars, panel, saved) { bars[0].loadFile(saved) },
                shownBy: 0, text: "No settings differences found in selected file" },
            { tag: "invalid file", act: function (bars, panel, saved) { bars[1].loadFile(testCase.invalidFile()) },
                shownBy: 1, text: "Error loading file:<br><br>" + SettingsManager.errorDescription(2) },
            // The drawer opens a file as a demo device: its own answer.
            { tag: "drawer's file", act: function (bars, panel, saved) { panel.openSettingsFile(testCase.invalidFile()) },
                shownBy: 2, text: "Error loading file:<br><br>" + SettingsManager.errorDescription(2) },
        ]
    }

    function test_oneMessagePerEvent(data) {
        var demo = SettingsManager.createFakeTarget(demoFile)
        verify(demo !== "")
        var bars = [makeBar({ bindPrefix: demo }), makeBar({ bindPrefix: demo })]
        var panel = createTemporaryObject(panelComponent, host)
        verify(panel.visible)
        var saved = String(FileHandler.getSettingsLocation()) + "/once.vozo"
        if (data.tag !== "saved")
            verify(bars[0].saveTo(saved))
        bars[0].messageDialog.close()
        tryVerify(function () { return !bars[0].messageDialog.visible })

        data.act(bars, panel, saved)
        var dialogs = [bars[0].messageDialog, bars[1].messageDialog, panel.infoDialog]
        var open = dialogs.filter(function (dialog) { return dialog && dialog.visible })
        compare(open.length, 1)
        compare(open[0], dialogs[data.shownBy])
        if (data.title !== undefined)
            compare(open[0].title, data.title)
        if (data.text !== undefined)
            compare(open[0].text, data.text)
        open[0].close()
        FileHandler.removeFile(saved)
    }

    // A restore told as incomplete is not told again as a failed load by the
    // drawer.
    function test_drawerLeavesRestoreToThePage() {
        var panel = createTemporaryObject(panelComponent, host)
        SettingsManager.error(3)
        verify(!panel.infoDialog || !panel.infoDialog.visible)
    }

    function test_restoreIncompleteText() {
        var bar = makeBar({})
        compare(bar.restoreIncompleteText(["Relay <i>mode</i>"], ["Float", "Tail"]),
                SettingsManager.errorDescription(3)
                + "<br><br>Written to the device:<br> - Relay &lt;i&gt;mode&lt;/i&gt;"
                + "<br><br>Not written to the device:<br> - Float<br> - Tail")
        compare(bar.restoreIncompleteText([], ["Float"]),
                SettingsManager.errorDescription(3) + "<br><br>Not written to the device:<br> - Float")
    }

    function test_missingSettingsNamesAreText() {
        compare(makeBar({}).missingSettingsText(["<b>Float</b>", "Tail"]),
                "File created for a product running an older firmware version which doesn't support the following settings. Check it before applying the changes.<br><br> - &lt;b&gt;Float&lt;/b&gt;<br> - Tail")
    }

    // The manager says nothing when it cannot write: the bar says it.
    function test_failedSaveIsReported() {
        var bar = makeBar({})
        bar.sharing = true
        verify(!bar.saveTo("/nonexistent-folder/boat.vozo"))
        verify(!bar.sharing)
        verify(bar.messageDialog.visible)
        verify(bar.messageDialog.text.indexOf("could not be saved") !== -1)
        bar.messageDialog.close()
    }

    function test_unsafeNameSavesNothing() {
        var bar = makeBar({})
        bar.saveWithName("../../etc/boat")
        verify(bar.messageDialog.visible)
        verify(bar.messageDialog.text.indexOf("may not contain") !== -1)
        verify(!bar.replaceDialog.visible)
        bar.messageDialog.close()
    }

    function localPath(url) {
        return String(url).replace("file://", "")
    }

    // A file of the chosen name is replaced only after the question, and
    // only on Yes; the name typed on phones and the one chosen in the
    // desktop's dialog (without the extension) alike.
    function test_replaceOnlyAfterQuestion_data() {
        return [{ tag: "typed name", typed: true }, { tag: "chosen without extension", typed: false }]
    }

    function test_replaceOnlyAfterQuestion(data) {
        var demo = SettingsManager.createFakeTarget(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo")
        verify(demo !== "")
        var bar = makeBar({ bindPrefix: demo })
        var folder = String(FileHandler.getSettingsLocation())
        var name = "boat-" + data.tag.replace(/ /g, "-")
        var url = folder + "/" + name + ".vozo"
        var save = function () {
            if (data.typed)
                bar.saveWithName(name)
            else
                bar.saveChosen(folder + "/" + name)
        }
        verify(FileHandler.writeFile("stale", url))

        save()
        verify(bar.replaceDialog.visible)
        verify(bar.replaceDialog.text.indexOf(name + ".vozo") !== -1)
        compare(SettingsManager.getProductIds(localPath(url)).length, 0)
        bar.replaceDialog.reject()
        tryVerify(function () { return !bar.replaceDialog.visible })
        compare(SettingsManager.getProductIds(localPath(url)).length, 0)

        save()
        verify(bar.replaceDialog.visible)
        bar.replaceDialog.accept()
        tryVerify(function () { return !bar.replaceDialog.visible })
        compare(SettingsManager.getProductIds(localPath(url)), [0xA389])
        compare(bar.messageDialog.title, "Settings saved")
        bar.messageDialog.close()

        // A new name is written at once.
        FileHandler.removeFile(url)
        save()
        verify(!bar.replaceDialog.visible)
        compare(SettingsManager.getProductIds(localPath(url)), [0xA389])
        compare(bar.messageDialog.title, "Settings saved")
        bar.messageDialog.close()
        FileHandler.removeFile(url)
    }
}

import QtQuick
import QtQuick.Controls
import qml

// The settings list of the switching box: its outputs and inputs, each row
// leading to that channel's page, under the settings-file actions. The
// lists are rebuilt only while no channel page lies above this one:
// replacing a list destroys its rows and with them an open channel page.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsLestrane"

    property string bindPrefix: ""
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _connected: typeof connected === "undefined" || connected === true
    readonly property bool readyForLoadPages: _demo || (_connected && items !== null && items.allSettingsFetched === true)
    readonly property bool expanded: stackView !== null && stackView !== undefined && stackView.state === "expanded"
    property var outputChannels: []
    property var inputChannels: []
    readonly property var _settingsManager: SettingsManager

    function _two(n) {
        return n < 10 ? "0" + n : String(n)
    }
    function _sig(list) {
        var s = ""
        for (var i = 0; i < list.length; ++i)
            s += list[i].uid + ";"
        return s
    }
    function _collect(instantiator, count) {
        var list = []
        for (var i = 0; i < count; ++i) {
            var c = instantiator.objectAt(i)
            if (c && c.present)
                list.push(c)
        }
        return list
    }
    function refreshSort() {
        if (!items)
            return
        var outs = _collect(items.outputs, items.maxOutputs)
        if (_sig(outs) !== _sig(outputChannels))
            outputChannels = outs
        var ins = _collect(items.inputs, items.maxInputs)
        if (_sig(ins) !== _sig(inputChannels))
            inputChannels = ins
    }
    function rowName(channel, word) {
        var custom = channel.customName.valid && channel.customName.value !== undefined
                && String(channel.customName.value) !== "" ? ": " + String(channel.customName.value) : ""
        return word + " " + _two(channel.channelIndex) + custom
    }

    title: qsTr("Settings")

    Component.onCompleted: refreshSort()
    onReadyForLoadPagesChanged: refreshSort()
    onExpandedChanged: refreshSort()
    StackView.onActivated: refreshSort()

    header: VToolBar {
        ToolButton {
            objectName: "settingsCloseButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root.stackView)
                    root.stackView.safePop()
            }
        }
        ToolBarActionsSettingsMain {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            bindPrefix: root.bindPrefix
            hasSettingsFiles: true
        }
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        objectName: "outputsGroup"
        headerText: qsTr("Outputs")
        visible: root.outputChannels.length > 0

        Repeater {
            model: root.outputChannels
            delegate: SubpageItem {
                required property var modelData
                objectName: "outputRow" + modelData.channelIndex
                name: root.rowName(modelData, qsTr("Output"))
                visible: modelData.controllable || modelData.fuseDetection.valid
                subPage: [outputPage, { "channel": modelData }]
            }
        }
    }

    ItemsGroup {
        objectName: "inputsGroup"
        headerText: qsTr("Inputs")
        visible: root.inputChannels.length > 0

        Repeater {
            model: root.inputChannels
            delegate: SubpageItem {
                required property var modelData
                objectName: "inputRow" + modelData.channelIndex
                name: root.rowName(modelData, qsTr("Input"))
                visible: modelData.present
                subPage: [inputPage, { "channel": modelData }]
            }
        }
    }

    // Empty until the settings are fetched, then the channel's page.
    Component {
        id: outputPage
        Loader {
            id: outputLoader
            property var channel: null
            active: root.readyForLoadPages
            sourceComponent: PageLestraneOutputSettings {
                channel: outputLoader.channel
            }
        }
    }
    Component {
        id: inputPage
        Loader {
            id: inputLoader
            property var channel: null
            active: root.readyForLoadPages
            sourceComponent: PageLestraneInputSettings {
                channel: inputLoader.channel
            }
        }
    }
}

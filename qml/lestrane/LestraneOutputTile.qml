import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "Lestrane.js" as Lestrane

// One output of the switching box: its name, its level or brightness, and
// the control its type calls for. Only the user's actions write; a value
// from the device only moves the control.
ColumnLayout {
    id: root

    // Given by the section's repeater; without it (or once its channel is
    // gone while the page closes) the tile reads an empty channel.
    property var modelData: null
    readonly property var channel: modelData ? modelData : _blank
    readonly property QtObject _blank: QtObject {
        readonly property bool controllable: false
        readonly property string displayName: ""
        readonly property ZUdiItem type: ZUdiItem {}
        readonly property ZUdiItem state: ZUdiItem {}
        readonly property ZUdiItem auto: ZUdiItem {}
        readonly property ZUdiItem dimming: ZUdiItem {}
        readonly property ZUdiItem dimMin: ZUdiItem {}
        readonly property ZUdiItem dimMax: ZUdiItem {}
        readonly property ZUdiItem stepSize: ZUdiItem {}
        readonly property ZUdiItem labels: ZUdiItem {}
        readonly property ZUdiItem lightControls: ZUdiItem {}
        readonly property LestraneLatestWrite dimmingWriter: LestraneLatestWrite {}
        readonly property LestraneLatestWrite lightWriter: LestraneLatestWrite {}
    }
    readonly property int outType: channel.type.valid && channel.type.value !== undefined ? Number(channel.type.value)
                                                                                        : -1
    property color labelColor: VStyle.titleTextColor
    property color valueColor: VStyle.auxTextColor

    readonly property bool _dimmingType: Lestrane.isDimmingType(outType)
    readonly property bool _colorType: Lestrane.isColorType(outType)

    function _defined(item) {
        return item.valid && item.value !== undefined && item.value !== null
    }
    function _num(item, fallback) {
        return _defined(item) ? Number(item.value) : fallback
    }
    function _step() {
        var s = _num(channel.stepSize, 1)
        return s === 0 ? 1 : s
    }
    function _lightList() {
        var l = _defined(channel.lightControls) ? channel.lightControls.value : undefined
        return l !== undefined && l.length !== undefined && l.length >= 3 ? l : undefined
    }
    function headerValue() {
        if (_dimmingType)
            return _defined(channel.dimming) ? Math.round(Number(channel.dimming.value)) + "%" : ""
        if (_colorType) {
            var l = _lightList()
            return l !== undefined ? l[2] + "%" : ""
        }
        return ""
    }
    function headerControl() {
        switch (outType) {
        case Lestrane.OutputType.Momentary:
            return pushComponent
        case Lestrane.OutputType.Dropdown:
            return dropdownComponent
        case Lestrane.OutputType.NumericInput:
            return numericComponent
        case Lestrane.OutputType.SteppedSwitch:
            return steppedComponent
        case Lestrane.OutputType.ThreeStateSwitch:
            return threeStateComponent
        case Lestrane.OutputType.BilgePump:
            return bilgeComponent
        }
        return _defined(channel.state) ? switchComponent : null
    }
    function writeLightBrightness(value) {
        var l = _lightList()
        if (l === undefined)
            return
        var copy = []
        for (var i = 0; i < l.length; ++i)
            copy.push(l[i])
        copy[2] = Math.round(value)
        channel.lightWriter.write(copy)
    }

    visible: channel.controllable && (channel.state.valid || channel.dimming.valid || channel.lightControls.valid)
    spacing: 4
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.topMargin: 12
    Layout.bottomMargin: visible ? 16 : 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Label {
            objectName: "tileName"
            Layout.fillWidth: true
            text: root.channel.displayName
            color: root.labelColor
            elide: Text.ElideRight
        }
        Label {
            objectName: "tileValue"
            text: root.headerValue()
            visible: text !== ""
            color: root.valueColor
        }
        Loader {
            objectName: "tileControl"
            sourceComponent: root.headerControl()
        }
    }

    LestraneDimmer {
        objectName: "levelSlider"
        Layout.fillWidth: true
        visible: root._dimmingType
        showToggle: false
        from: root._num(root.channel.dimMin, 0)
        to: root._num(root.channel.dimMax, 100)
        stepSize: root._step()
        value: Math.round(root._num(root.channel.dimming, 0))
        onCommitted: value => root.channel.dimmingWriter.write(Math.round(value))
    }

    LestraneDimmer {
        objectName: "brightnessSlider"
        Layout.fillWidth: true
        visible: root._colorType
        showToggle: false
        value: {
            var l = root._lightList()
            return l !== undefined ? Number(l[2]) : 0
        }
        onCommitted: value => root.writeLightBrightness(value)
    }

    Component {
        id: pushComponent
        Button {
            objectName: "pushButton"
            text: qsTr("Push")
            onPressed: root.channel.state.setValue(1)
            onReleased: root.channel.state.setValue(0)
            onCanceled: root.channel.state.setValue(0)
            // A page closed while the button is held must not leave the
            // output on.
            Component.onDestruction: {
                if (pressed)
                    root.channel.state.setValue(0)
            }
        }
    }
    Component {
        id: dropdownComponent
        ComboBox {
            objectName: "dropdown"
            model: root._defined(root.channel.labels) ? root.channel.labels.value : []
            currentIndex: {
                var index = root._num(root.channel.dimming, -1)
                return index < count ? index : -1
            }
            onActivated: index => root.channel.dimming.setValue(index)
        }
    }
    Component {
        id: numericComponent
        SpinBox {
            objectName: "numericInput"
            from: root._num(root.channel.dimMin, 0)
            to: root._num(root.channel.dimMax, 100)
            stepSize: root._step()
            value: root._num(root.channel.dimming, 0)
            editable: true
            onValueModified: root.channel.dimming.setValue(value)
        }
    }
    Component {
        id: steppedComponent
        SpinBox {
            objectName: "steppedInput"
            from: 1
            to: root._num(root.channel.dimMax, 1)
            value: root._num(root.channel.dimming, 1)
            onValueModified: root.channel.dimming.setValue(value)
        }
    }
    Component {
        id: threeStateComponent
        ComboBox {
            objectName: "threeState"
            model: [qsTr("Off"), qsTr("On"), qsTr("Auto")]
            currentIndex: root._num(root.channel.auto, 0) === 1 ? 2 : root._num(root.channel.state, 0) === 1 ? 1 : 0
            onActivated: index => {
                if (index === 2) {
                    root.channel.auto.setValue(1)
                    return
                }
                root.channel.auto.setValue(0)
                root.channel.state.setValue(index)
            }
        }
    }
    Component {
        id: bilgeComponent
        ComboBox {
            objectName: "bilgePump"
            model: [qsTr("On"), qsTr("Auto")]
            currentIndex: root._num(root.channel.auto, 0) === 1 ? 1 : 0
            onActivated: index => {
                if (index === 1) {
                    root.channel.auto.setValue(1)
                    return
                }
                root.channel.auto.setValue(0)
                root.channel.state.setValue(1)
            }
        }
    }
    Component {
        id: switchComponent
        Switch {
            objectName: "outputSwitch"
            // Light on the tile's blue in both themes.
            Material.theme: Material.Dark
            Material.accent: "white"
            checked: root._num(root.channel.state, 0) === 1
            onToggled: root.channel.state.setValue(checked ? 1 : 0)
        }
    }
}

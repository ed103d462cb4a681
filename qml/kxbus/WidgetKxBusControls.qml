import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "KxbusNames.js" as KxbusNames
import "KxbusSettings.js" as KxbusSettings

// The three controls on the bus overview: the input current limit tile, the
// mode tile and the full-charge button, each with the dialog that writes one
// item of the unit. `widget` is the overview they sit on; `items` and
// `compatibleFwVersion` come from the hosting page's scope. Every write goes
// through the item's setValue; what the tiles show is the unit's answer.
Item {
    id: root

    property Item widget: null
    readonly property var _items: widget ? widget._items : null
    readonly property bool _compatibleFw: typeof compatibleFwVersion === "undefined" || compatibleFwVersion === true
    readonly property bool isJD3: widget ? widget.isJD3 : false

    readonly property bool currentLimitIsAdjustable: currentLimAdjustable()
    readonly property bool modeIsAdjustable: getModeAdjustable()
    readonly property string noAdjustableByFyr: qsTr("This setting is disabled when a FYR is connected. If it was recently disconnected execute \"Redetect system\" that is avalible below on this menu.")
    readonly property string noAdjustableByBms: qsTr("This setting is disabled when a ZI.Var BMS is connected. If it was recently disconnected execute \"Redetect system\" that is avalible below on this menu.")
    readonly property string noAdjustableTextByConfig: qsTr("This setting is disabled. Possible reasons are \"Overruled by remote\" is not enabled or an assistant is preventing the adjustment. Please, check the inverter configuration with %1.").arg(KxbusNames.configTool)

    readonly property int _remoteBits: _items !== null && _items.settings.remoteControlUsed.valid
                                       ? KxbusSettings.flagBits(_items.settings.remoteControlUsed.value) : 0
    readonly property int _mode: _items !== null && _items.settings.mode.valid ? Number(_items.settings.mode.value) : -1
    readonly property int _preferRenewable: _items !== null && _items.live_data.preferRenewable.valid
                                            ? Number(_items.live_data.preferRenewable.value) : -1
    readonly property bool chargeInProgress: _preferRenewable === 0 || _preferRenewable === 2
    readonly property bool chargeOverride: _preferRenewable === 2
    readonly property bool _generator: _items !== null && _items.live_data.remoteGeneratorSelected.valid
                                       && Number(_items.live_data.remoteGeneratorSelected.value) === 1

    function currentLimAdjustable() {
        if (_items === null)
            return false
        if (isJD3)
            return _items.live_data.currentLimitIsAdjustable.valid
                    && Number(_items.live_data.currentLimitIsAdjustable.value) === 1
        return (_remoteBits & 5) !== 0 && _compatibleFw
    }

    function getModeAdjustable() {
        if (_items === null)
            return false
        if (isJD3)
            return _items.live_data.modeIsAdjustable.valid && Number(_items.live_data.modeIsAdjustable.value) === 1
        return (_remoteBits & 2) !== 0
    }

    function getModeDisabledText() {
        if (_items !== null && _items.live_data.fyr.valid)
            return noAdjustableByFyr
        if (_items !== null && _items.live_data.bmsMode.valid)
            return noAdjustableByBms
        return noAdjustableTextByConfig
    }

    function modeText(mode) {
        switch (mode) {
        case 3: return qsTr("On")
        case 4: return qsTr("Off")
        case 1: return qsTr("Charger only")
        case 2: return qsTr("Inverter only")
        }
        return ""
    }
    function modePicture(mode) {
        if (mode === 4)
            return "qrc:/theme/ic_dorva_switch_off.svg"
        if (mode === 1)
            return "qrc:/theme/ic_dorva_switch_charger.svg"
        return "qrc:/theme/ic_dorva_switch_on.svg"
    }

    readonly property int maxCurrent: {
        if (_items === null)
            return 100
        var limit = _items.settings.activeInputCurrentLimit
        var max1 = _items.live_data.acInput1CurrentLimitMax
        if (!limit.valid && !max1.valid)
            return 100
        var m = isJD3 ? Number(limit.max) : Number(max1.value)
        return isFinite(m) && m > 0 ? Math.floor(m) : 100
    }

    // The most the unit takes as it told it, NaN where it told none: the
    // words on a limit it refused name it.
    readonly property real _toldMaxCurrent: {
        if (_items === null)
            return NaN
        var told = isJD3 ? _items.settings.activeInputCurrentLimit.defaultMax
                         : _items.live_data.acInput1CurrentLimitMax.valid
                           ? _items.live_data.acInput1CurrentLimitMax.value : undefined
        return told === undefined || told === null ? NaN : Number(told)
    }

    // Ok writes only while the limit may be changed, and only the value the
    // item held at the tap, a chip's or a typed one.
    function acceptCurrentLimit() {
        if (_items === null || !currentLimitIsAdjustable)
            return false
        if (!(isJD3 || (_remoteBits & 5) !== 0))
            return false
        _items.settings.activeInputCurrentLimit.setValue(currentLimitDialogSpinBox.realValue)
        return true
    }

    function openCurrentLimit() {
        if (_items === null)
            return
        var v = Number(_items.settings.activeInputCurrentLimit.value)
        currentLimitDialogSpinBox.realValue = isFinite(v) ? v : 0
        currentLimitDialog.open()
    }

    function openMode() {
        if (_items === null)
            return false
        if (isJD3 ? !getModeAdjustable() : (_remoteBits & 2) === 0)
            return false
        switchDialog.open()
        return true
    }

    // The mode dialog's radio button of a mode value (null for none).
    function modeButton(value) {
        for (var i = 0; i < modeButtons.count; ++i) {
            var b = modeButtons.itemAt(i)
            if (b && b.modeValue === value)
                return b
        }
        return null
    }

    function acceptMode() {
        var button = modeRadioGroup.checkedButton
        if (_items === null || !button || !modeIsAdjustable)
            return false
        _items.settings.mode.setValue(button.modeValue)
        return true
    }

    function getPreferRenewableText() {
        var back = qsTr("The system will return to normal operation, prioritizing renewable energy.<br><br>Do you want to continue?")
        if (_generator)
            return qsTr("The batteries are being charged to 100% because a generator is operating at the input of the inverter/charger.")
        if (chargeOverride)
            return qsTr("The batteries are being charged to 100% because AC input 1 is connected.")
        var fw = _items !== null && _items.common.firmwareVersion.valid ? Number(_items.common.firmwareVersion.value) : 0
        if (chargeInProgress)
            return back
        if (fw < 0x506)
            return qsTr("Shore power will be used when available and the \"Prefer renewable energy\" option will be ignored.<br><br>Do you want to continue?")
        return qsTr("Shore power will be used to complete a full battery charge for one time.\nAfter the charging process is complete, the system will return to normal operation, prioritizing renewable energy.<br><br>Do you want to continue?")
    }

    function acceptPreferRenewable() {
        if (_items === null || _generator || _preferRenewable < 0)
            return false
        _items.live_data.preferRenewable.setValue(chargeInProgress ? 1 : 0)
        return true
    }

    anchors.fill: parent

    // What a tap reaches, the keys reach: Tab stops at it while it shows,
    // and Space or Return taps it.
    component KeyTapRect: Rectangle {
        signal tapped
        function _key(event) {
            if (!event.isAutoRepeat)
                tapped()
        }
        activeFocusOnTab: visible
        Keys.onSpacePressed: (event) => _key(event)
        Keys.onReturnPressed: (event) => _key(event)
        Keys.onEnterPressed: (event) => _key(event)
    }

    component Tile: KeyTapRect {
        id: tile
        property alias picture: tilePicture.source
        property alias label: tileLabel.text
        property alias labelSize: tileLabel.font.pixelSize
        property alias area: tileArea
        width: 48
        height: tileColumn.implicitHeight + 2
        radius: 6
        border.width: 1
        border.color: "#FFFFFF"
        color: tileArea.containsMouse ? Qt.darker(VStyle.backgroundSecondaryColor, 1.05) : "transparent"
        // The shadow is a plain rectangle under the tile: it draws on every
        // scene-graph backend, the software one of the pictures included.
        Rectangle {
            z: -1
            width: parent.width
            height: parent.height
            x: tileArea.pressed ? 0 : 1
            y: tileArea.pressed ? 0 : 1
            radius: parent.radius
            // The tile is see-through: only its frame casts a shadow.
            color: "transparent"
            border.width: 1
            border.color: "#60000000"
        }
        Column {
            id: tileColumn
            width: parent.width
            spacing: 3
            topPadding: 4
            Image {
                id: tilePicture
                width: 32
                height: 32
                sourceSize.width: 32
                sourceSize.height: 32
                anchors.horizontalCenter: parent.horizontalCenter
            }
            VLabel {
                id: tileLabel
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: VStyle.titleTextColor
            }
        }
        MouseArea {
            id: tileArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: tile.visible
            onClicked: tile.tapped()
        }
    }

    Tile {
        id: currentLimitRect
        objectName: "currentLimitRect"
        x: 112
        y: widget ? widget.acIn1Y - 10 + 20 : 0
        picture: "qrc:/theme/ic_current_limit.svg"
        label: root._items !== null ? root._items.settings.activeInputCurrentLimit.text : ""
        labelSize: 14
        visible: root._items !== null && root._items.isInverterCharger && root._mode !== 4
        onTapped: root.openCurrentLimit()
    }

    // Beside the tile, in the free room under "AC IN 1": a limit the unit
    // did not take, in words, in the tile's own colour over the pane.
    WriteRefusalLabel {
        objectName: "currentLimitRefusal"
        x: 4
        y: currentLimitRect.y
        width: Math.max(0, currentLimitRect.x - 8 - x)
        horizontalAlignment: Text.AlignRight
        color: VStyle.titleTextColor
        item: root._items !== null ? root._items.settings.activeInputCurrentLimit : null
        high: root._toldMaxCurrent
        format: v => Utils.fixed(v, 1) + "A"
        visible: currentLimitRect.visible && text !== ""
    }

    Tile {
        id: modeRect
        objectName: "modeRect"
        x: parent.width - 112 - width
        y: currentLimitRect.y
        picture: root._items !== null ? root.modePicture(root._mode) : ""
        label: root.modeText(root._mode)
        labelSize: 12
        visible: root.isJD3 || (root._remoteBits & 2) !== 0
        onTapped: root.openMode()
    }

    KeyTapRect {
        id: chargeFullRect
        objectName: "chargeFullRect"
        width: 48
        height: 60
        radius: 6
        x: (widget ? widget.batteryRight : parent.width / 2 + 40) + 4
        y: parent.height - 40 + 4 - height / 2
        color: chargeArea.containsMouse ? Qt.darker("#387dc5", 1.05) : "#387dc5"
        border.width: 1
        border.color: "#FFFFFF"
        visible: root._preferRenewable >= 0
        enabled: visible
        onTapped: preferRenewableDialog.open()
        Rectangle {
            z: -1
            width: parent.width
            height: parent.height
            x: chargeArea.pressed ? 0 : 1
            y: chargeArea.pressed ? 0 : 1
            radius: parent.radius
            color: "#60000000"
        }
        Image {
            anchors.centerIn: parent
            height: 46
            sourceSize.height: 56
            fillMode: Image.PreserveAspectFit
            source: "qrc:/theme/ic_renewable.svg"
            opacity: root.chargeInProgress ? 0.3 : 1
        }
        Image {
            anchors.centerIn: parent
            height: 24
            sourceSize.height: 24
            fillMode: Image.PreserveAspectFit
            source: "qrc:/theme/ic_double_arrow_up.svg"
            visible: root.chargeInProgress
        }
        MouseArea {
            id: chargeArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: chargeFullRect.tapped()
        }
    }

    VDialog {
        id: currentLimitDialog
        objectName: "currentLimitDialog"
        parent: Overlay.overlay
        title: qsTr("Input current limit")
        standardButtons: Dialog.Ok | Dialog.Cancel
        width: VStyle.isDesktop && !currentLimitDialogSpinBox.visible ? 0.8 * VStyle.windowWidth
                                                                      : Math.min(320, 0.9 * VStyle.windowWidth)
        // The limit has the keys as the dialog opens; Return takes it before
        // the dialog answers. Answered by OK or Cancel only: Escape leaves it.
        entry: currentLimitDialogSpinBox.textInput
        cancelsOnEscape: false
        onAboutToShow: currentLimitDialogSpinBox.onShowSetup()
        onAccepted: root.acceptCurrentLimit()

        ColumnLayout {
            width: parent.width
            Flow {
                Layout.fillWidth: true
                spacing: 8
                visible: root.currentLimitIsAdjustable
                Repeater {
                    model: 4
                    delegate: Rectangle {
                        objectName: "currentLimitChip"
                        readonly property int amps: Math.ceil(root.maxCurrent / (index + 1))
                        height: 24
                        radius: 12
                        width: chipLabel.implicitWidth + 24
                        color: "#8BC34A"
                        VLabel {
                            id: chipLabel
                            anchors.centerIn: parent
                            text: parent.amps + "A"
                            color: VStyle.titleTextColor
                            font.styleName: "Medium"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: currentLimitDialogSpinBox.realValue = parent.amps
                        }
                    }
                }
            }
            VLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("Set active AC input current limit.")
                visible: root.currentLimitIsAdjustable
            }
            VLabel {
                objectName: "currentLimitDisabledText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("This setting is disabled when a FYR or a ZI.Var BMS is connected. \nAnother possible reasons are \"Overruled by remote\" is not enabled or an assistant is preventing the adjustment. Contact your installer to check the configuration.")
                visible: !root.currentLimitIsAdjustable
            }
            VSpinBox {
                id: currentLimitDialogSpinBox
                objectName: "currentLimitDialogSpinBox"
                Layout.fillWidth: true
                editable: true
                unit: "A"
                decimals: 1
                realStepSize: 0.1
                realFrom: 0.0
                realTo: 100.0
                visible: root.currentLimitIsAdjustable
                enabled: visible
            }
            RefusalLine {
                objectName: "currentLimitDialogRefusal"
                Layout.fillWidth: true
                field: currentLimitDialogSpinBox
            }
        }
    }

    VDialog {
        id: switchDialog
        objectName: "switchDialog"
        parent: Overlay.overlay
        title: qsTr("Mode")
        standardButtons: Dialog.Ok | Dialog.Cancel
        width: Math.min(320, 0.9 * VStyle.windowWidth)
        onAccepted: root.acceptMode()

        ButtonGroup { id: modeRadioGroup }

        ColumnLayout {
            id: modeColumn
            width: parent.width
            readonly property bool buttonsShown: root.modeIsAdjustable
            onButtonsShownChanged: selectPresent()
            function selectPresent() {
                for (var i = 0; i < modeButtons.count; ++i) {
                    var b = modeButtons.itemAt(i)
                    if (b)
                        b.checked = b.modeValue === root._mode
                }
            }
            Connections {
                target: switchDialog
                function onAboutToShow() { modeColumn.selectPresent() }
            }
            VLabel {
                objectName: "modeDisabledText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: root.isJD3 ? root.getModeDisabledText()
                                 : qsTr("This setting is disabled when a FYR or a ZI.Var BMS is connected.")
                visible: !root.modeIsAdjustable
            }
            Repeater {
                id: modeButtons
                model: [3, 4, 1, 2]
                delegate: RadioButton {
                    readonly property int modeValue: modelData
                    objectName: "modeButton" + modelData
                    text: root.modeText(modelData)
                    ButtonGroup.group: modeRadioGroup
                    visible: root.modeIsAdjustable
                             && (modelData !== 1 || (root._items !== null && root._items.isInverterCharger))
                             && (modelData !== 2 || (root.widget !== null && root.widget.isDorva))
                }
            }
        }
    }

    VMessageDialog {
        id: preferRenewableDialog
        objectName: "preferRenewableDialog"
        parent: Overlay.overlay
        title: qsTr("Charge to 100%")
        standardButtons: Dialog.Ok | Dialog.Cancel
        textFormat: Text.RichText
        text: root.getPreferRenewableText()
        onAccepted: root.acceptPreferRenewable()
    }
}

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The row on which one device setting is shown: status slot, name and
// description, and whatever control a derived row or a page puts at the
// right. It derives from its data item the lock, the write feedback, the
// preview marker and a delayed copy of the value; it never writes itself.
// `items` and `stackView` are looked up in the placing page's scope.
Rectangle {
    id: root

    property ZUdiItem item: ZUdiItem {}
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property var _lock: _items && _items.lockSettingsController
                                 ? _items.lockSettingsController : null
    // A page's item set may go before its rows do: every read of the item
    // tolerates its absence.
    readonly property int _itemState: item ? item.state : KxQuickItem.Idle
    property bool locked: item && item.valid && _lock !== null
                          ? _lock.settingLocked(item.bind) === true : false
    property bool isSystemSharedSetting: item ? item.isSystemSharedSetting : false
    property bool completed: false
    default property alias content: _content.data
    property alias descriptionContent: _descriptionContent.data
    property alias expandedContentItem: _expandedContentItem.data
    property alias name: nameLabel.text
    property alias nameColor: nameLabel.color
    property alias description: descriptionLabel.text
    property alias descriptionTextColor: descriptionLabel.color
    property int itemState: _itemState
    // The row shows a value previewed from a settings file; a row that
    // writes a second item counts that one's preview too.
    property bool inPreview: _itemState === KxQuickItem.Preview
    property real controlRightMargin: 16
    property bool show: true
    property bool feedback: true
    property bool itemChangedValue: false
    property bool storingTriggered: false
    // The value the device confirmed for this row's last write: the mark
    // that says so stays only while the device holds it, or a device that
    // came back without it would look written.
    property var _confirmedValue: undefined
    // The last write from this row did not reach the device (refused, failed
    // on the way, the device gone): an error mark shows until the next write
    // starts, and the derived row puts its control back on the device's value
    // (writeRefused). Pages whose row holds a local copy set `writtenItem`
    // to the item they really write; the words under the name come from it.
    property var writtenItem: item
    property bool writeFailed: writtenItem ? writtenItem.writeFailed === true : false
    property bool acceptMouseEvents: true
    property bool checkValidValue: true
    property bool report: false
    property bool ignoreSameValueAndSend: false
    property var value: undefined
    // The item this row counts as a viewer of while it is visible: on a slow
    // line the device reads it before what pages out of sight asked for.
    property QtObject _viewed: null
    property alias feedbackIcon: feedbackIcon
    property alias systemSharedSettingImage: systemSharedSettingImage

    signal clicked
    signal writeRefused
    signal descriptionLinkActivated(string link)

    // A click: the row's own (its dialog, as the derived row or the page
    // says) or, locked, the lock's notice. Space and Return do the same.
    function _activate() {
        if (locked) {
            if (_lock)
                _lock.lockedSettingsClicked(stackView)
        } else {
            clicked()
        }
    }

    // A limit as the device tells it in the item `told`, else as the
    // setting's own definition in the tree gives it (`defined`, its item's
    // defaultMin or defaultMax), else NaN: a number row then cannot be set.
    function toldLimit(told, defined) {
        if (told && told.valid)
            return Number(told.value)
        if (defined !== undefined && defined !== null && isFinite(Number(defined)))
            return Number(defined)
        return NaN
    }

    // A value of the item as the row shows it, for the words on a write the
    // device did not take; "" where the value is no number to show.
    function refusedValueText(v) {
        if (!item || (item.unit === "" && item.decimals < 0) || !isFinite(Number(v)))
            return ""
        return Utils.fixed(v, Math.max(0, item.decimals)) + item.unit
    }

    function blink() {
        blinkAnimation.restart()
    }

    function _view() {
        const next = visible && item ? item : null
        if (next === _viewed)
            return
        if (_viewed)
            _viewed.removeViewer()
        _viewed = next
        if (next)
            next.addViewer()
    }

    function _copyValue() {
        if (item && item.valid)
            value = item.value
    }

    width: parent ? parent.width : 0
    color: VStyle.settingItemColor
    clip: true
    opacity: !show ? 0 : (locked ? 0.5 : 1)
    visible: opacity > 0
    height: opacity > 0 ? _content.height + _expandedContentItem.height : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 250
        }
    }

    // Tab reaches the row as it reaches a button; a row with a control of
    // its own (a switch, a list) leaves the keys to that control.
    activeFocusOnTab: acceptMouseEvents
    // Up and Down go to the row above or below (ShownTabChain).
    readonly property bool listRow: true
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            _activate()
    }

    onItemStateChanged: {
        if (!visible || !feedback)
            return
        if (itemState === KxQuickItem.Storing) {
            storingTriggered = true
            itemChangedValue = false
            _confirmedValue = undefined
        }
        if (storingTriggered && itemState === KxQuickItem.Synchronized) {
            // A refused write read back is synchronized too.
            itemChangedValue = !writeFailed
            storingTriggered = false
            _confirmedValue = item ? item.value : undefined
        }
    }

    function _checkConfirmed() {
        if (itemChangedValue && !storingTriggered && _confirmedValue !== undefined && item
                && item.valid && String(item.value) !== String(_confirmedValue))
            itemChangedValue = false
    }

    onWriteFailedChanged: {
        if (!writeFailed)
            return
        // A later read-back of the unchanged value must not look confirmed.
        storingTriggered = false
        itemChangedValue = false
        writeRefused()
    }

    onStoringTriggeredChanged: {
        if (!storingTriggered)
            return
        if (isSystemSharedSetting)
            sharedAnimation.restart()
        else
            sharedAnimation.stop()
    }

    Connections {
        target: root.item
        function onValueChanged() {
            Qt.callLater(root._copyValue)
            root._checkConfirmed()
        }
        function onValidChanged() {
            if (root.item && root.item.valid)
                Qt.callLater(root._copyValue)
            else
                root.value = undefined
        }
    }

    onVisibleChanged: _view()
    onItemChanged: _view()

    Component.onCompleted: {
        _copyValue()
        completed = true
        _view()
    }
    Component.onDestruction: {
        if (_viewed)
            _viewed.removeViewer()
    }

    RowLayout {
        id: _content

        x: 0
        // Never less than a pixel: a layout handed no room leaves its items
        // at their old sizes, and a label wrapped for a width it no longer
        // has then changes height on every pass while the page is still
        // being sized.
        width: Math.max(1, root.width - root.controlRightMargin)
        spacing: 2

        Item {
            Layout.preferredWidth: 16
            Layout.fillHeight: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4

            // The report icon and the preview marker are made only on the
            // rows that show them: a page holds a hundred rows or more.
            Loader {
                anchors.centerIn: parent
                active: root.report && feedbackIcon.opacity === 0
                sourceComponent: IconFont {
                    name: "report"
                    size: 16
                    color: "orange"
                }
            }

            IconFont {
                id: feedbackIcon

                anchors.centerIn: parent
                size: 16
                visible: !root.isSystemSharedSetting
                opacity: root.itemChangedValue ? 1 : 0
                state: root._itemState === KxQuickItem.Storing
                       ? "storing" : root._itemState === KxQuickItem.Synchronized ? "synchronized" : ""
                name: ""
                color: VStyle.normalTextColor

                states: [
                    State {
                        name: "storing"
                        PropertyChanges {
                            target: feedbackIcon
                            name: "swap_vertical_circle"
                            color: "grey"
                        }
                    },
                    State {
                        name: "synchronized"
                        PropertyChanges {
                            target: feedbackIcon
                            name: "check_circle"
                            color: "#8BC34A"
                        }
                    }
                ]
                transitions: Transition {
                    from: "storing"
                    to: "synchronized"
                    SequentialAnimation {
                        PauseAnimation {
                            duration: 750
                        }
                        PropertyAction {
                            target: feedbackIcon
                            property: "name"
                        }
                        ColorAnimation {
                            target: feedbackIcon
                            from: "grey"
                            duration: 250
                        }
                    }
                }
            }

            Loader {
                objectName: "writeErrorMark"
                anchors.centerIn: parent
                active: root.writeFailed && root._itemState !== KxQuickItem.Storing
                sourceComponent: IconFont {
                    name: "error"
                    size: 16
                    color: "#D36B6B"
                }
            }

            Loader {
                objectName: "previewMarker"
                anchors.centerIn: parent
                active: root.feedback && root.inPreview
                sourceComponent: IconFont {
                    name: "radio_button_checked"
                    size: 16
                    color: "orange"
                }
            }

            Image {
                id: systemSharedSettingImage

                property int iconIndex: -1

                anchors.centerIn: parent
                width: 24
                height: 24
                sourceSize.width: 24
                sourceSize.height: 24
                fillMode: Image.PreserveAspectFit
                visible: root.isSystemSharedSetting
                // Loaded only on the rows that show it: most rows never do.
                source: !root.isSystemSharedSetting ? ""
                                                    : iconIndex === -1
                                                      ? "qrc:/theme/ic_system_shared_settings.svg"
                                                      : "qrc:/theme/ic_system_shared_settings_" + iconIndex + ".svg"

                SequentialAnimation {
                    id: sharedAnimation

                    loops: 6
                    alwaysRunToEnd: true
                    onFinished: systemSharedSettingImage.iconIndex = 0

                    ScriptAction {
                        script: {
                            var i = systemSharedSettingImage.iconIndex
                            systemSharedSettingImage.iconIndex = (i === -1 || i === 3) ? 1 : i + 1
                        }
                    }
                    PauseAnimation {
                        duration: 700
                    }
                }
            }
        }

        ColumnLayout {
            id: _descriptionContent

            Layout.fillWidth: true
            Layout.minimumHeight: 36
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 0

            VLabel {
                id: nameLabel

                Layout.fillWidth: true
                font.pixelSize: 14
                font.styleName: "Regular"
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
                visible: text !== ""
            }

            VLabel {
                id: descriptionLabel

                Layout.fillWidth: true
                font.pixelSize: 12
                font.styleName: "Regular"
                wrapMode: Text.WordWrap
                color: VStyle.descriptionTextColor
                visible: text !== ""
                onLinkActivated: link => root.descriptionLinkActivated(link)
            }

            // Made only on a row whose write failed: a page holds a hundred
            // rows or more.
            Loader {
                objectName: "writeRefusal"
                Layout.fillWidth: true
                active: root.writeFailed && root._itemState !== KxQuickItem.Storing
                // A row whose failed write has no words (another item's)
                // keeps no empty line.
                visible: active && item !== null && item.text !== ""
                sourceComponent: WriteRefusalLabel {
                    item: root.writtenItem
                    // The row's number is the row's own item's.
                    format: v => root.writtenItem === root.item ? root.refusedValueText(v) : ""
                }
            }
        }
    }

    Item {
        id: _expandedContentItem

        y: _content.height + 4
        width: root.width
        height: childrenRect.height
        clip: true
    }

    Rectangle {
        width: root.width - 16
        height: 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: VStyle.dividerLineColor
    }

    MouseArea {
        anchors.fill: parent
        enabled: !root.locked
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => mouse.accepted = root.acceptMouseEvents
        onClicked: root.clicked()
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.locked
        z: 1
        onClicked: root._activate()
    }

    SequentialAnimation {
        id: blinkAnimation

        loops: 3
        // The animation replaces the colour binding; the theme must still
        // recolour the row afterwards.
        onFinished: root.color = Qt.binding(() => VStyle.settingItemColor)
        ColorAnimation {
            target: root
            property: "color"
            to: VStyle.primaryColor
            duration: 175
        }
        ColorAnimation {
            target: root
            property: "color"
            to: VStyle.settingItemColor
            duration: 175
        }
    }
}

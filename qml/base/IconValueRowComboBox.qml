import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A row for an item whose value is one of a short list of choices. The shown
// choice follows the item; a pick is written when the list closes, and only
// when it differs from the item's value.
Item {
    id: root

    property string bind: ""
    property int decimals: -1
    property string unit: ""
    property ZUdiItem item: _ownItem
    property string text: item ? item.text : ""

    property alias description: _description.text
    property alias descriptionColor: _description.color
    property alias descriptionFont: _description.font
    property alias iconBackgroundColor: icon.color
    property alias source: _icon.source
    property alias iconSize: icon.width
    property bool showInfoButton: false
    property bool autoTextResize: true

    property alias values: _comboBox.model
    property alias currentIndex: _comboBox.currentIndex
    property alias comboBoxWidth: _comboBox.modelWidth
    property alias contentItemLabelForegroundColor: _label.foregroundColor
    property alias contentItemTextSize: _label.font.pixelSize

    readonly property real lineWidth: icon.width + _description.width + 16 + _comboBox.width + 16

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    function getIndex() {
        var model = _comboBox.model
        if (!model || !item)
            return -1
        var wanted = root.getValueConversion(item.value)
        for (var i = 0; i < model.count; ++i) {
            if (model.get(i).value === wanted)
                return i
        }
        return -1
    }

    function commitValue(val) {
        item.setValue(val)
    }

    function popupClosed() {
        var index = _comboBox.currentIndex
        if (index < 0 || !_comboBox.model || !item)
            return
        var chosen = _comboBox.model.get(index).value
        if (item.value !== chosen)
            commitValue(root.setValueConversion(chosen))
    }

    function calculateWidth() {
        var model = _comboBox.model
        if (!model || model.count === undefined)
            return
        _metrics.font = _label.font
        for (var i = 0; i < model.count; ++i) {
            _metrics.text = model.get(i).text
            _comboBox.modelWidth = Math.max(Math.ceil(_metrics.advanceWidth), _comboBox.modelWidth)
        }
    }

    width: parent ? parent.width : 0
    height: 56
    Layout.preferredHeight: 56
    Layout.fillWidth: true
    Layout.preferredWidth: parent ? parent.width : 0

    ZUdiItem {
        id: _ownItem
        bind: root.bind
        decimals: root.decimals
        unit: root.unit
    }

    TextMetrics {
        id: _metrics
    }

    Rectangle {
        id: icon
        width: 24
        height: 24
        color: "transparent"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter

        Image {
            id: _icon
            width: parent.width
            height: width
            anchors.centerIn: parent
            sourceSize.width: width
            fillMode: Image.PreserveAspectFit
        }
    }

    VLabel {
        id: _description
        color: VStyle.titleTextColor
        opacity: 0.7
        font.pixelSize: 16
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    ComboBox {
        id: _comboBox
        objectName: "comboBox"

        property int modelWidth: 0
        property bool completed: false

        flat: true
        Material.elevation: 0
        Material.background: "transparent"
        Material.foreground: _label.foregroundColor
        textRole: "text"
        width: modelWidth + leftPadding + rightPadding
        anchors.right: parent.right
        anchors.rightMargin: -8
        anchors.verticalCenter: parent.verticalCenter

        // Re-read on every change of the item, the model or its size.
        currentIndex: {
            if (!completed)
                return -1
            void (root.item ? [root.item.value, root.item.valid] : null)
            void (model && model.count !== undefined ? model.count : 0)
            return root.getIndex()
        }

        // The options' QT_TR_NOOP() texts, in the current language.
        onModelChanged: {
            Translations.followTexts(model, ["text"])
            root.calculateWidth()
        }

        Component.onCompleted: {
            if (background && "outlineColor" in background) {
                background.outlineColor = "transparent"
                background.focusedOutlineColor = "transparent"
            }
            // The arrow sits at the left end instead of the style's place on
            // the right: at -leftPadding, or further left where this style's
            // paddings would put it over the right-aligned text. A Binding
            // element loses against the style's own binding here, so the
            // style's binding is replaced once.
            if (indicator)
                indicator.x = Qt.binding(function() {
                    return Math.min(-_comboBox.leftPadding,
                                    _comboBox.width - 32 - _comboBox.modelWidth
                                    - _comboBox.indicator.width)
                })
            Translations.followTexts(model, ["text"])
            completed = true
            root.calculateWidth()
        }

        contentItem: VLabel {
            id: _label

            property color foregroundColor: VStyle.titleTextColor
            property color backgroundColor: "transparent"

            text: _comboBox.displayText
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.Normal
            color: foregroundColor
            Material.foreground: foregroundColor
            Material.background: backgroundColor
            Material.accent: "red"
            fontSizeMode: Label.HorizontalFit
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            anchors.right: parent ? parent.right : undefined
            anchors.rightMargin: 32
        }

        // A list filled after the row exists (texts as a device sends them)
        // keeps the same model object, so its rows are measured as they come.
        Connections {
            target: _comboBox.model && _comboBox.model.count !== undefined ? _comboBox.model : null
            ignoreUnknownSignals: true
            function onCountChanged() {
                root.calculateWidth()
            }
        }

        // The options were just translated: the width starts over from
        // the new texts.
        Connections {
            target: Translations
            function onLanguageChanged() {
                _comboBox.modelWidth = 0
                root.calculateWidth()
            }
        }

        Connections {
            target: _comboBox.popup
            function onClosed() {
                root.popupClosed()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Single choice over the elements of a list model. An element may carry a
// `hideElement` function; it is kept as a live binding so options come and
// go while the dialog is open.
VDialog {
    id: root

    property alias model: options.model
    readonly property var currentItem: options.model ? options.model.get(currentIndex) : undefined
    property int currentIndex: -1
    property alias description: descriptionLabel.text
    readonly property int maxDialogHeight: Math.trunc(VStyle.windowHeight * 0.80)
    readonly property int fullDialogHeight: Math.trunc(contentColumn.fullContentHeight
                                                       + (footer ? footer.height : 0)
                                                       + (header ? header.height : 0))

    width: Math.min(VStyle.windowWidth - 40, 360)
    // Set after the content has settled: the rows' wrapped descriptions
    // depend on the layout that the height itself changes.
    Binding on height {
        value: Math.min(root.maxDialogHeight, root.fullDialogHeight)
        delayed: true
    }
    standardButtons: Dialog.Cancel | Dialog.Ok
    padding: 0
    // The chosen option has the keys as the dialog opens, so Up and Down
    // typed at once after the click move the choice and Return takes it.
    // A list of choices closes by its buttons, as before.
    cancelsOnEscape: false
    onAboutToShow: {
        const option = options.itemAt(currentIndex)
        entry = option && !option.hide ? option.radio : null
    }

    // Up and Down choose the option above or below, as in a desktop list of
    // choices, and bring it into sight.
    function _step(from, by) {
        for (let i = from + by; i >= 0 && i < options.count; i += by) {
            const option = options.itemAt(i)
            if (!option || option.hide)
                continue
            currentIndex = i
            option.radio.forceActiveFocus(Qt.TabFocusReason)
            _keepInSight(option)
            return
        }
    }

    function _keepInSight(option) {
        const y = option.mapToItem(listView.contentItem, 0, 0).y
        if (y < listView.contentY)
            listView.contentY = y
        else if (y + option.height > listView.contentY + listView.height)
            listView.contentY = Math.min(y, y + option.height - listView.height)
    }

    // The dialog takes its height once its content has settled, which may be
    // after a Tab typed at once has reached an option: it stays in sight.
    function _keepFocusedInSight() {
        for (let i = 0; i < options.count; ++i) {
            const option = options.itemAt(i)
            if (option && option.radio.activeFocus)
                _keepInSight(option)
        }
    }

    ButtonGroup {
        id: radioGroup
    }

    contentItem: ColumnLayout {
        id: contentColumn

        // The label counts even while hidden.
        readonly property int fullContentHeight: descriptionLabel.height
                                                 + (descriptionLabel.visible ? 16 : 0)
                                                 + listView.contentHeight + 16

        spacing: 0

        VLabel {
            id: descriptionLabel
            objectName: "descriptionLabel"
            text: ""
            visible: text !== ""
            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 8
            Layout.bottomMargin: visible ? 16 : 0
            onLinkActivated: (link) => Utils.openLinkInBrowser(link)
        }

        // Every option is made at once, in its order: Tab reaches each of
        // them and goes round them in the order shown, however far the
        // list has scrolled.
        Flickable {
            id: listView
            objectName: "listView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: optionColumn.height
            boundsBehavior: Flickable.StopAtBounds
            onHeightChanged: root._keepFocusedInSight()
            onContentHeightChanged: root._keepFocusedInSight()
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            Column {
                id: optionColumn
                width: listView.width

                Repeater {
                    id: options
                    // The options' QT_TR_NOOP() texts, in the current language.
                    onModelChanged: Translations.followTexts(model, ["text", "description"])
                    Component.onCompleted: Translations.followTexts(model, ["text", "description"])

                    delegate: ColumnLayout {
                        id: optionDelegate

                        required property int index
                        readonly property var element: options.model.get(index)
                        property bool hide: true
                        readonly property alias radio: radioButton

                        width: optionColumn.width
                        spacing: 0

                        Component.onCompleted: {
                            if (element && typeof element.hideElement === "function")
                                hide = Qt.binding(() => element.hideElement() === true)
                            else
                                hide = false
                        }

                        RadioButton {
                            id: radioButton
                            objectName: "radioButton" + optionDelegate.index
                            visible: !optionDelegate.hide
                            text: optionDelegate.element && optionDelegate.element.text !== undefined
                                  ? optionDelegate.element.text + Translations.translationEvent : ""
                            Material.accent: VStyle.tamseloColor
                            Layout.fillWidth: true
                            Layout.leftMargin: 8
                            spacing: 8
                            font.bold: true
                            ButtonGroup.group: radioGroup
                            checked: root.currentIndex === optionDelegate.index
                            onToggled: {
                                if (checked)
                                    root.currentIndex = optionDelegate.index
                            }
                            Keys.onUpPressed: root._step(optionDelegate.index, -1)
                            Keys.onDownPressed: root._step(optionDelegate.index, 1)

                            // Return answers with the option that has the keys,
                            // also the one the dialog opened on, after another
                            // was taken. OK answers with the choice as it stands.
                            function commit(byReturn) {
                                if (byReturn && activeFocus)
                                    root.currentIndex = optionDelegate.index
                                return true
                            }
                        }

                        VLabel {
                            objectName: "optionDescription" + optionDelegate.index
                            visible: !optionDelegate.hide
                            text: optionDelegate.element && optionDelegate.element.description !== undefined
                                  ? optionDelegate.element.description + Translations.translationEvent : ""
                            Layout.fillWidth: true
                            Layout.leftMargin: 44
                            Layout.rightMargin: 24
                            Layout.topMargin: visible ? -8 : 0
                            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
                            font.pixelSize: 14
                            opacity: 1
                            onLinkActivated: (link) => Utils.openLinkInBrowser(link)
                        }
                    }
                }
            }
        }
    }
}

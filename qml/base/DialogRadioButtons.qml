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

    property alias model: listView.model
    readonly property var currentItem: listView.model ? listView.model.get(listView.currentIndex) : undefined
    property alias currentIndex: listView.currentIndex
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

        ListView {
            id: listView
            objectName: "listView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            // The options' QT_TR_NOOP() texts, in the current language.
            onModelChanged: Translations.followTexts(model, ["text", "description"])
            Component.onCompleted: Translations.followTexts(model, ["text", "description"])
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            delegate: ColumnLayout {
                id: optionDelegate

                required property int index
                readonly property var element: listView.model.get(index)
                property bool hide: true

                width: ListView.view ? ListView.view.width : 0
                spacing: 0

                Component.onCompleted: {
                    if (element && typeof element.hideElement === "function")
                        hide = Qt.binding(() => element.hideElement() === true)
                    else
                        hide = false
                }

                RadioButton {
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

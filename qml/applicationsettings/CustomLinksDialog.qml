import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The links of one name (the maker's or a partner profile's): its main page
// and the further links of interest, each opened in the browser.
VDialog {
    id: linksDialog
    property alias mainUrl: mainEntry.url
    property var customLinksData: ({})
    readonly property int preferredWidth: Math.floor(Math.min(VStyle.windowWidth - 40, 360))

    width: VStyle.useLargeScreenLayout ? preferredWidth : 320
    standardButtons: Dialog.Ok
    Material.accent: VStyle.backgroundProfileContrastColor
    // The title may be a partner's name: never taken for markup.
    Component.onCompleted: {
        if (header && header.textFormat !== undefined)
            header.textFormat = Text.PlainText
    }

    Column {
        objectName: "linksColumn"
        width: linksDialog.availableWidth
        spacing: 16

        VLabel {
            width: parent.width
            text: qsTr("Links of interest")
            wrapMode: Text.WordWrap
            bottomPadding: 8
        }
        LinkLabels {
            id: mainEntry
            name: qsTr("Main page")
        }
        Repeater {
            model: linksDialog.customLinksData ? Object.keys(linksDialog.customLinksData) : []
            LinkLabels {
                required property string modelData
                name: modelData
                url: linksDialog.customLinksData[modelData]
                     ? String(linksDialog.customLinksData[modelData]) : ""
            }
        }
    }

    component LinkLabels: Item {
        id: entry
        property alias name: nameLabel.text
        property alias url: urlLabel.text

        objectName: "linkLabels"
        width: parent ? parent.width : 0
        implicitHeight: Math.max(32, labels.implicitHeight)
        height: implicitHeight

        Column {
            id: labels
            width: parent.width
            VLabel {
                id: nameLabel
                width: parent.width
                visible: text !== ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.styleName: "Regular"
                wrapMode: Text.Wrap
            }
            VLabel {
                id: urlLabel
                width: parent.width
                visible: text !== ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.styleName: "Regular"
                opacity: 0.6
                wrapMode: Text.Wrap
            }
        }
        LinkArea {
            Accessible.name: entry.name
            onClicked: Utils.openWebAddress(entry.url)
        }
    }
}

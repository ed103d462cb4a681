import QtQuick
import QtQuick.Controls
import qml

// The selector of the graph on one side of the chart, drawn in that side's colour.
ComboBox {
    id: root

    property color color: "black"
    property int modelWidth: 0

    function getLabel(modelItem) {
        if (!modelItem)
            return ""
        return modelItem.isNone === true ? modelItem.label : modelItem.label + " (" + modelItem.unit + ")"
    }

    function measureModel() {
        var widest = 0
        var entries = model || []
        for (var i = 0; i < entries.length; ++i) {
            metrics.text = getLabel(entries[i])
            widest = Math.max(widest, metrics.advanceWidth)
        }
        modelWidth = Math.ceil(widest)
    }

    font.pixelSize: 14
    leftPadding: 10
    topPadding: 5
    bottomPadding: 5
    height: 35
    displayText: getLabel(model && currentIndex >= 0 ? model[currentIndex] : null)
    onModelChanged: measureModel()

    TextMetrics {
        id: metrics
        font.pixelSize: root.font.pixelSize
        font.family: root.font.family
        font.bold: true
    }

    background: Rectangle {
        color: VStyle.backgroundPrimaryColor
        border.width: 1
        border.color: root.color
        radius: 4
    }

    contentItem: Text {
        text: root.displayText
        font.pixelSize: root.font.pixelSize
        color: root.color
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        width: root.width
        height: root.height
        enabled: modelData.enabled
        contentItem: Text {
            text: root.getLabel(entry.modelData)
            topPadding: 2
            bottomPadding: 2
            wrapMode: Text.WordWrap
            font.pixelSize: root.font.pixelSize
            font.bold: root.currentIndex === entry.index
            color: entry.modelData.enabled ? root.color : VStyle.descriptionTextColor
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
        }
        background: Rectangle { color: VStyle.backgroundPrimaryColor }
        onClicked: root.currentIndex = entry.index
    }

    popup: Popup {
        y: root.height - 1
        width: root.width
        implicitHeight: contentItem.implicitHeight + 2
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            color: VStyle.backgroundPrimaryColor
            border.width: 1
            border.color: root.color
            radius: 4
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import qml

// The header bar of pages and panes. Items declared inside it go to the
// content area under the status-bar band; `extraItems` (a tab bar, say) hang
// below that and make the bar taller.
ToolBar {
    id: root

    property string title: parent && parent.title !== undefined && parent.title !== null
                           ? String(parent.title) : ""
    default property alias content: contentArea.data
    property alias titleItem: titleContainer.data
    property alias titleTextItem: titleLabel
    property alias titleTextColor: titleLabel.color
    property alias extraItems: extraArea.data
    // How far from the bar's left the extra items reach; a page whose right
    // part is covered (by a side panel, say) ends them where it is covered.
    property real extraItemsWidth: availableWidth
    property bool useDefaultToolbarHeight: true
    readonly property int keylineIncrement: VStyle.isDesktop ? 8 : 0
    readonly property int bottomExtraPadding: VStyle.isDesktop ? 6 : 0
    readonly property bool stackTransitioning: _stackView !== null && _stackView.busy

    // The stack view of the nearest ancestor that sits on one; the bar is
    // usually the page's header, so that is its parent.
    readonly property var _stackView: {
        for (var p = root.parent; p; p = p.parent) {
            var view = p.StackView.view
            if (view)
                return view
        }
        return null
    }

    // The room from the title's start to the nearest shown item of the
    // content area that starts right of it; items that start left of the
    // title (the back button, a filling row) do not count.
    readonly property real _titleRoom: {
        const start = titleContainer.anchors.leftMargin - root.keylineIncrement
        let end = contentArea.width
        const items = contentArea.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item.visible && item.width > 0 && item.x > start)
                end = Math.min(end, item.x)
        }
        return end - start - 8
    }

    height: VStyle.defaultToolBarHeight
            + (extraArea.height > 0 ? extraArea.height - bottomExtraPadding : 0)
    Material.background: VStyle.toolbarColor
    // A shadow that slides with the page looks torn during the transition.
    Material.elevation: stackTransitioning ? 0 : 3
    spacing: 0
    verticalPadding: 0
    topPadding: 0
    bottomPadding: 3

    // The style's own background, but the software renderer (no GPU) draws
    // no layer effects: through the shadow's layer the bar would show blank,
    // its white title and buttons unseen, so it is drawn flat there.
    background: Rectangle {
        implicitHeight: 48
        color: root.Material.toolBarColor
        layer.enabled: root.Material.elevation > 0 && root.GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ElevationEffect {
            elevation: root.Material.elevation
            fullWidth: true
        }
    }

    contentItem: Item {
        // Declared first so the buttons of the content area stay on top of it.
        Item {
            id: titleContainer
            height: parent.height
            anchors.verticalCenter: contentArea.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 72 + root.keylineIncrement
            anchors.right: parent.right
            anchors.rightMargin: contentArea.childrenRect.width

            VLabel {
                id: titleLabel
                anchors.verticalCenter: parent.verticalCenter
                // Sized by the bar, not by the container: the container may
                // be squeezed by buttons that do not reach the title. It ends
                // before the first button to its right (a gear on a narrow
                // window), where the text elides.
                width: Math.max(0, Math.min(root.width * 0.7, root._titleRoom))
                text: root.title
                textFormat: Text.PlainText
                visible: root.title !== ""
                color: VStyle.titleTextColor
                font.pixelSize: 20
                font.styleName: "Medium"
                elide: Text.ElideRight
            }
        }

        Item {
            id: contentArea
            y: root.useDefaultToolbarHeight ? VStyle.statusBarHeight - root.bottomExtraPadding : 0
            height: root.useDefaultToolbarHeight
                    ? VStyle.defaultToolBarHeight - VStyle.statusBarHeight
                    : root.height
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.keylineIncrement
            anchors.rightMargin: root.keylineIncrement
        }

        Item {
            id: extraArea
            width: Math.max(0, Math.min(parent.width, root.extraItemsWidth))
            height: childrenRect.height
            anchors.top: contentArea.bottom
        }
    }
}

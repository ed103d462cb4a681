import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The scrolling list of both tabs of the device list. It reads the members of
// the page that creates it by name (firstScan, scanEnded, listItemHeigh,
// searchPane, root) and keeps the device at the top of the viewport in place
// while rows come and go around it.
ListView {
    id: listView

    // Appended to translated texts so they follow a change of language.
    readonly property string _tr: Translations.translationEvent
    // The members of the host page this view reads, by name.
    readonly property bool _firstScan: typeof firstScan !== "undefined" ? firstScan : true
    readonly property bool _scanEnded: typeof scanEnded !== "undefined" ? scanEnded : false
    readonly property real _rowHeight: typeof listItemHeigh !== "undefined" ? listItemHeigh : 72
    // Capacity of the empty test: the footer plus one row and its heading.
    readonly property int _minimumVisible: footerItem && footerItem.visible ? 3 : 2
    property int _visibleChildren: 0
    // Until the first count the view has not said what it shows: the empty
    // state waits for it, and is not made and dropped with every new list.
    property bool _childrenCounted: false
    // Rows on show (a search hides the others) of known and of other
    // products: a section heading stands only above rows.
    property int shownKnownRows: 0
    property int shownOtherRows: 0
    readonly property bool noDevicesFound: !_firstScan && _scanEnded && _childrenCounted
                                           && _visibleChildren < _minimumVisible
    // The height the view needs to show its empty-list notice whole, with a
    // margin above and below it; 0 while there is none.
    readonly property real emptyStateMargin: 16
    readonly property real emptyStateHeight: emptyState.item
                                             ? emptyState.item.wholeHeight + 2 * emptyStateMargin : 0
    // Serial ports that were found but could not be opened, named in the
    // empty state: a port kept from the program is no port without devices.
    property var serialPortProblems: []
    property string anchorKey: ""
    property real anchorOffset: 0
    property bool restoringAnchor: false
    // Counts restores that moved the view, so a test can tell one pass from three.
    property int restoreCount: 0

    function _countVisibleChildren() {
        var n = 0
        var known = 0
        var other = 0
        var children = contentItem.children
        for (var i = 0; i < children.length; ++i) {
            var child = children[i]
            if (!child.visible)
                continue
            ++n
            if (child.show === true && child.isKnownProduct !== undefined) {
                if (child.isKnownProduct)
                    ++known
                else
                    ++other
            }
        }
        _visibleChildren = n
        shownKnownRows = known
        shownOtherRows = other
        _childrenCounted = true
    }

    function captureAnchor() {
        if (restoringAnchor || atYBeginning) {
            anchorKey = ""
            return
        }
        var index = indexAt(width / 2, contentY + 1)
        var item = index >= 0 ? itemAtIndex(index) : null
        if (item && item.bindPrefix !== undefined && item.bindPrefix !== "") {
            anchorKey = item.bindPrefix
            anchorOffset = item.y - contentY
        } else {
            anchorKey = ""
        }
    }

    function restoreAnchor() {
        if (anchorKey === "")
            return
        for (var i = 0; i < count; ++i) {
            var item = itemAtIndex(i)
            if (!item || item.bindPrefix !== anchorKey)
                continue
            restoringAnchor = true
            contentY = item.y - anchorOffset
            returnToBounds()
            restoringAnchor = false
            ++restoreCount
            return
        }
    }

    // Rows beyond the viewport, kept ready for scrolling. The view makes
    // them in the same pass as the visible ones, which would nearly double
    // the rows of the first frame: they are asked for once a frame is on
    // screen, and then made between frames.
    readonly property int _scrollCache: 640
    property bool _firstFrameShown: false

    spacing: 0
    clip: true
    cacheBuffer: _firstFrameShown ? _scrollCache : 0
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined

    onCountChanged: Qt.callLater(restoreAnchor)

    // Children come and go (rows, headings); rows also report their own
    // visibility (a filter hides them). Counted once per pass of the loop.
    Connections {
        target: listView.contentItem
        function onChildrenChanged() { Qt.callLater(listView._countVisibleChildren) }
    }
    Component.onCompleted: _countVisibleChildren()
    // Emitted on this thread once the frame's items are laid out; the frame
    // is drawn after it, so the buffered rows wait for the next pass of the
    // event loop.
    Connections {
        target: listView._firstFrameShown ? null : listView.Window.window
        function onAfterAnimating() { Qt.callLater(listView._showFirstFrame) }
    }
    function _showFirstFrame() { _firstFrameShown = true }

    delegate: DeviceDelegate {
        width: ListView.view ? ListView.view.width : 0
        bindPrefix: model.path
        isOrlinChild: false
        isLocalMqttDevice: model.isLocalMqttDevice
        isKnownProduct: model.isKnownProduct
        filter: searchPane.text !== "" ? searchPane.text : searchPane.preeditText
        delegateHeight: show ? listView._rowHeight : 0
        onVisibleChanged: {
            // Also called while the row goes, when the view may be gone.
            if (listView)
                Qt.callLater(listView._countVisibleChildren)
        }
    }

    footer: Rectangle {
        width: listView.width
        height: VStyle.useLargeScreenLayout ? 0 : listView._rowHeight
        visible: !VStyle.useLargeScreenLayout
        color: VStyle.backgroundPrimaryColor
    }

    ScrollBar.vertical: ScrollBar {
        interactive: VStyle.isDesktop && (hovered || pressed)
        policy: VStyle.isDesktop && listView.contentHeight > listView.height
                ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    // Said only when nothing was found: made then, not with every list.
    // Visible as it is made, as the rows are: the test for the empty state
    // counts it among the children it sees.
    Loader {
        id: emptyState
        objectName: "emptyState"
        parent: listView.contentItem
        width: listView.width
        y: Math.max(0, (listView.height - height) / 2)
        active: listView.noDevicesFound
        visible: active
        sourceComponent: Component {
            Column {
                id: emptyStateColumn
                // The height with every port's line shown, which the page's
                // list pane grows to, and that of all but the lines.
                readonly property real wholeHeight: fixedHeight + (problemLines.visible
                                                                   ? spacing + problemLines.contentHeight : 0)
                readonly property real fixedHeight: sadBattery.height + emptyStateText.height
                                                    + adviceButton.height + 2 * spacing
                spacing: 16

                Image {
                    id: sadBattery
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/theme/ic_battery_sad.svg"
                    width: 98
                    sourceSize.width: 98
                    fillMode: Image.PreserveAspectFit
                    opacity: 0.24
                }

                VLabel {
                    id: emptyStateText
                    objectName: "emptyStateText"
                    x: 32
                    width: parent.width - 32 - 34
                    text: qsTr("No devices found") + _tr
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.styleName: "Medium"
                    font.pixelSize: 24
                    // The theme's secondary text colour, opaque: a faded
                    // text colour is barely legible on the dark background.
                    color: VStyle.descriptionTextColor
                }

                // The ports' lines scroll once the list's pane can grow no
                // more, so that the button below stays in sight.
                Flickable {
                    id: problemLines
                    objectName: "serialPortProblems"
                    width: parent.width
                    height: Math.min(contentHeight,
                                     Math.max(0, listView.height - 2 * listView.emptyStateMargin
                                                 - emptyStateColumn.fixedHeight - emptyStateColumn.spacing))
                    visible: listView.serialPortProblems.length > 0
                    contentHeight: problemColumn.height
                    clip: true
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    // Always shown while it scrolls: the lines below are
                    // otherwise out of sight without a hint.
                    ScrollBar.vertical: ScrollBar {
                        policy: problemLines.interactive ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }

                    Column {
                        id: problemColumn
                        width: problemLines.width
                        spacing: 16

                        Repeater {
                            model: listView.serialPortProblems
                            VLabel {
                                required property var modelData
                                objectName: "serialPortProblem"
                                x: 32
                                width: parent.width - 32 - 34
                                text: SerialPortProblems.title(modelData) + _tr
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                color: VStyle.descriptionTextColor
                            }
                        }
                    }
                }

                VButton {
                    id: adviceButton
                    objectName: "emptyStateAdviceButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 48
                    visible: listView.noDevicesFound
                    flat: true
                    Material.elevation: 0
                    Material.background: VStyle.backgroundPrimaryColor
                    Material.foreground: VStyle.backgroundProfileContrastColor
                    font.styleName: "Medium"
                    contentItem: VLabel {
                        text: qsTr("Don't see the product you were looking for?") + _tr
                        color: VStyle.auxTextColor
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: pushPage([Qt.resolvedUrl("PageCantSeeMyDevice.qml"), {
                                             bindPrefix: root.bindPrefix
                                         }])
                }
            }
        }
    }
}

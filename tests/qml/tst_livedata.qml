import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtTest
import qml

// The live-data layout of the product pages: the headline widget's moves
// and snaps, the scroll area that drives it with real drags, and the
// sections that fold behind their brief.
Item {
    id: top
    width: 400
    height: 600

    Component {
        id: widgetComponent
        ExpandableDeviceWidget {
            width: 400
            maxHeight: 200
            minHeight: 56
        }
    }

    // A button in the expanded content, as a page's off-reason question is,
    // and one the page puts directly inside.
    Component {
        id: buttonsComponent
        ExpandableDeviceWidget {
            property alias inner: inner
            property alias corner: corner
            width: 400
            maxHeight: 240
            minHeight: 56
            expandedWidget: Item {
                width: 400
                height: 120
                Button {
                    id: inner
                    property int clicks: 0
                    y: 60
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Why?"
                    onClicked: ++clicks
                }
            }
            Button {
                id: corner
                property int clicks: 0
                anchors.top: parent.top
                anchors.right: parent.right
                text: "Net"
                onClicked: ++clicks
            }
        }
    }

    // A live pane as the product pages build it: the widget at the top, the
    // list anchored under it, the column loaded by valuesLoader.
    Component {
        id: paneComponent
        Item {
            property alias widget: widget
            property alias list: portraitFlickable
            property alias loader: valuesLoader
            width: 400
            height: 600
            clip: true

            ExpandableDeviceWidget {
                id: widget
                width: parent.width
                maxHeight: 240
                minHeight: 56
            }
            FlickableLiveData {
                id: portraitFlickable
                anchors.top: widget.bottom
                contractableWidget: widget

                Loader {
                    id: valuesLoader
                    width: portraitFlickable.width
                    sourceComponent: ColumnLayout {
                        width: portraitFlickable.width
                        Repeater {
                            model: 30
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 40
                                color: index % 2 ? "grey" : "white"
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sectionComponent
        ColumnLayout {
            property alias section: section
            property alias grid: grid
            width: 400

            LiveDataSection {
                id: section
                description: "Battery"
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 50 }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 50 }
            }
            LiveDataSectionGrid {
                id: grid
                description: "Cells"
                columns: 2
                Rectangle { objectName: "a"; implicitWidth: 50; implicitHeight: 20 }
                Rectangle { objectName: "b"; implicitWidth: 50; implicitHeight: 20; visible: false }
                Rectangle { objectName: "c"; implicitWidth: 50; implicitHeight: 20 }
            }
        }
    }

    TestCase {
        name: "LiveData"
        when: windowShown

        property real savedWidth: 0

        function initTestCase() {
            savedWidth = VStyle.windowWidth
        }

        // The single-pane layout unless a test says otherwise.
        function init() {
            VStyle.windowWidth = 400
        }

        function cleanupTestCase() {
            VStyle.windowWidth = savedWidth
        }

        function test_dragging_data() {
            return [
                { tag: "pushed up", contractable: true, minH: 56, startY: 0, listY: 50, y: -50 },
                { tag: "pushed past the bar", contractable: true, minH: 56, startY: 0, listY: 500, y: -144 },
                { tag: "pulled beyond the top", contractable: true, minH: 56, startY: -100, listY: -30, y: -70 },
                { tag: "pulled back open", contractable: true, minH: 56, startY: -20, listY: -90, y: 0 },
                { tag: "the whole position each call", contractable: true, minH: 56, startY: -40, listY: 40, y: -80 },
                { tag: "not contractable", contractable: false, minH: 56, startY: 0, listY: 80, y: 0 },
                { tag: "no room to collapse", contractable: true, minH: 200, startY: 0, listY: 80, y: 0 },
                { tag: "no bar", contractable: true, minH: 0, startY: 0, listY: 500, y: -200 },
            ]
        }

        function test_dragging(data) {
            var widget = createTemporaryObject(widgetComponent, top, { minHeight: data.minH })
            widget.y = data.startY
            widget.isContractable = data.contractable
            widget.dragging(data.listY)
            compare(widget.y, data.y)
            compare(widget.isExpanded, data.y === 0)
        }

        function test_snap_data() {
            return [
                { tag: "exactly half way expands", y: -72, snapped: 0 },
                { tag: "past half way collapses", y: -73, snapped: -144 },
                { tag: "a little collapses nothing", y: -10, snapped: 0 },
            ]
        }

        function test_snap(data) {
            var widget = createTemporaryObject(widgetComponent, top)
            widget.y = data.y
            widget.dragEnded()
            tryCompare(widget, "y", data.snapped)
        }

        function test_buttonsTakeClicks() {
            var widget = createTemporaryObject(buttonsComponent, top)
            waitForRendering(widget)
            mouseClick(widget.inner)
            mouseClick(widget.corner)
            compare(widget.inner.clicks, 1)
            compare(widget.corner.clicks, 1)
        }

        function test_newWidgetEndsDragExpandedWithoutAnimation() {
            var widget = createTemporaryObject(widgetComponent, top)
            widget.dragEnded()
            compare(widget.y, 0)
            compare(widget.animateY, false)
            verify(widget.isExpanded)
        }

        function test_dragCollapsesAndReleaseSnaps_data() {
            return [
                { tag: "pushed up collapses", startY: 0, distance: 220, snapped: -184 },
                { tag: "pulled down opens", startY: -184, distance: -150, snapped: 0 },
            ]
        }

        function test_dragCollapsesAndReleaseSnaps(data) {
            var pane = createTemporaryObject(paneComponent, top)
            var list = pane.list
            tryVerify(function () { return pane.loader.item !== null })
            compare(list.contentHeight, pane.loader.item.height + 30)
            verify(list.showScrollBar)
            pane.widget.y = data.startY
            var x = list.width / 2
            var y = data.distance > 0 ? list.height - 20 : 20
            mousePress(list, x, y)
            for (var step = 1; step <= 10; ++step)
                mouseMove(list, x, y - step * data.distance / 10)
            // Moved while the finger is down, settled only on release.
            verify(pane.widget.y !== data.startY)
            mouseRelease(list, x, y - data.distance)
            tryCompare(pane.widget, "y", data.snapped)
        }

        function test_largeLayoutHidesTheList() {
            var pane = createTemporaryObject(paneComponent, top)
            VStyle.windowWidth = 1000
            verify(VStyle.useLargeScreenLayout)
            compare(pane.list.visible, false)
            compare(pane.list.enabled, false)
            VStyle.windowWidth = 400
            compare(pane.list.visible, true)
        }

        function test_sectionFoldsBehindItsBrief() {
            var host = createTemporaryObject(sectionComponent, top)
            var section = host.section
            compare(section.enableDetailsHiding, false)
            compare(section.Layout.preferredHeight, 24 + 100)
            // No brief: a tap does not fold.
            mouseClick(findChild(section, "titleBand"))
            compare(section.showDetails, true)
            section.sectionBriefText = "12.8V | 3A"
            verify(section.enableDetailsHiding)
            mouseClick(findChild(section, "titleBand"))
            compare(section.showDetails, false)
            compare(section.Layout.preferredHeight, 24 + 4)
            verify(findChild(section, "briefRectangleContainer").visible)
            verify(findChild(section, "briefUnfoldIcon").visible)
            mouseClick(findChild(section, "titleBand"))
            compare(section.showDetails, true)
            verify(findChild(section, "briefFoldIcon").visible)
        }

        function test_gridClosesUpOverHiddenChildren() {
            var host = createTemporaryObject(sectionComponent, top)
            var grid = findChild(host.grid, "contentGrid")
            var a = findChild(grid, "a")
            var c = findChild(grid, "c")
            waitForRendering(host)
            // The hidden child takes no cell: the next one stands beside the first.
            compare(c.y, a.y)
            verify(c.x > a.x)
        }
    }
}

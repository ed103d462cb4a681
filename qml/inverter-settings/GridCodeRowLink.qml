import QtQml
import qml

// What the four grid-code row kinds share: the grid page that holds them
// (looked up by name, so rows on the page's subpages find it too), the
// metadata reload when the page's grid code changes and the default write on
// a demo product. A row without an item of its own (a member one series
// lacks) never takes part.
QtObject {
    id: root

    // The row this link serves; it has `haveValidData`,
    // `loadKxRegDataFromJson()` and `extraActionsOnLoadKxRegDataFromJson()`.
    property var row: null
    // Reals for the spin-box kinds, integers for the choice and switch kinds.
    property bool realDefaults: true
    readonly property var page: typeof gridPage !== "undefined" ? gridPage : null
    readonly property bool _hasItem: row !== null && row.item !== null && row.item !== undefined
                                     && row.item.bind !== ""
    // A page shown without the grid-code definitions has no metadata to give:
    // its rows keep their own limits and texts, and stay hidden.
    readonly property bool _hasDefinitions: page !== null && page.hasGridCodeDefinitions === true

    function property(name) {
        return page !== null && _hasItem ? page.getKxRegProperty(row.item, name) : undefined
    }

    function reload() {
        if (row === null)
            return
        row.haveValidData = property("valid") === true
        if (!_hasItem || !_hasDefinitions)
            return
        row.loadKxRegDataFromJson()
        row.extraActionsOnLoadKxRegDataFromJson()
    }

    function writeDefault() {
        if (!_hasItem)
            return
        if (!row.haveValidData) {
            row.item.setValue(null)
            return
        }
        var text = property("defaultValue")
        if (text === undefined || text === null)
            return
        var value = realDefaults ? parseFloat(text) : parseInt(text, 10)
        if (!isNaN(value))
            row.item.setValue(value)
    }

    property Connections _pageSignals: Connections {
        target: root.page
        function onLoadDataFromJson() {
            root.reload()
        }
        function onLoadDefaultValues() {
            root.writeDefault()
        }
    }
}

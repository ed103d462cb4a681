import QtQml
import com.tamselo.kxlib 1.0

// A set of data items, declared as further properties of the group, that
// tells when every bound one has been fetched from the device and how many
// show a value previewed from a settings file. Counting runs while `active`.
QtObject {
    id: root

    property bool active: false
    property bool allItemsFetchCompleted: false
    property int settingsInPreview: 0
    property int totalItems: 0
    property int _fetchedItems: 0
    property bool _initialCheckCompleted: false
    property var _watchers: []
    // Items already counted as fetched since watching started: an item that
    // changes state twice counts once, so the group cannot complete while
    // another item is still outstanding.
    property var _fetched: ({})
    // When the page of the group opened (ms since the epoch; -1 unknown): a
    // value that arrived since then was read for this page, if by another
    // of its readers (a gauge bound to the same path before the set was
    // made), and is not read once more behind the rest of the queue.
    property double fetchedSince: -1
    // A page waits for the group before it shows (its live data): the
    // group's reads go before what nobody waits for, such as the settings
    // the page asked for at the same time.
    property bool readFirst: false

    objectName: "ZUdiItemGroup"

    // A bound item: a data item that names a device item. The requested uid
    // counts, not `bind`, which reads empty until the device's service exists.
    // An item reached through two properties (an alias) counts once.
    function _boundItems() {
        var result = []
        for (var key in root) {
            var v = root[key]
            if (v !== null && typeof v === "object" && v.objectName === "ZUdiItem" && v.uid !== ""
                    && result.indexOf(v) === -1)
                result.push(v)
        }
        return result
    }

    function _isFetched(state) {
        return state === KxQuickItem.Synchronized || state === KxQuickItem.Offline
               || state === KxQuickItem.Preview
    }

    // Fetched for this group: a value an earlier page left in the tree may
    // no longer be the device's. A previewed setting is the user's staging,
    // not a device value, and counts as it is.
    function _fetchedHere(item) {
        return item.state === KxQuickItem.Preview || (_isFetched(item.state)
                                                      && (item.fetchedSinceBound
                                                          || (fetchedSince >= 0
                                                              && item.fetchedAt >= fetchedSince)))
    }

    function _fullCount() {
        if (!active)
            return
        var fetched = 0
        var preview = 0
        var seen = {}
        for (var i = 0; i < _watchers.length; ++i) {
            var item = _watchers[i].item
            if (_fetchedHere(item)) {
                fetched += 1
                seen[i] = true
            }
            if (item.state === KxQuickItem.Preview)
                preview += 1
        }
        _fetched = seen
        _fetchedItems = fetched
        settingsInPreview = preview
        allItemsFetchCompleted = _fetchedItems === totalItems
    }

    function _onItemState(index) {
        if (!_initialCheckCompleted)
            return
        var state = _watchers[index].item.state
        if (state === KxQuickItem.Preview)
            settingsInPreview += 1
        if (allItemsFetchCompleted) {
            // A previewed setting was committed or discarded.
            if (state === KxQuickItem.Synchronized && settingsInPreview > 0)
                settingsInPreview -= 1
            return
        }
        if (state !== KxQuickItem.Synchronized && state !== KxQuickItem.Offline)
            return
        if (!_watchers[index].item.fetchedSinceBound)
            return
        if (!_fetched[index]) {
            _fetched[index] = true
            _fetchedItems += 1
        }
        allItemsFetchCompleted = _fetchedItems === totalItems
    }

    function _start() {
        if (!active || _initialCheckCompleted)
            return
        var items = _boundItems()
        var watchers = []
        for (var i = 0; i < items.length; ++i) {
            var handler = _onItemState.bind(root, i)
            items[i].stateValueChanged.connect(handler)
            watchers.push({
                              "item": items[i],
                              "connection": handler
                          })
        }
        _watchers = watchers
        totalItems = watchers.length
        _fullCount()
        _initialCheckCompleted = true
        // Read again what an earlier page left: counted when it comes back.
        for (var j = 0; j < items.length; ++j) {
            if (_isFetched(items[j].state) && !_fetchedHere(items[j]))
                items[j].requestValue()
            if (readFirst && !_fetchedHere(items[j]))
                items[j].awaitValue()
        }
    }

    function _stop() {
        for (var i = 0; i < _watchers.length; ++i)
            _watchers[i].item.stateValueChanged.disconnect(_watchers[i].connection)
        _watchers = []
        _fetched = {}
        totalItems = 0
        _initialCheckCompleted = false
        allItemsFetchCompleted = false
    }

    // Deferred to the end of the pass so that every item of the group exists
    // and holds its first state.
    onActiveChanged: {
        if (active)
            Qt.callLater(_start)
        else
            _stop()
    }
}

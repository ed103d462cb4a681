import QtQml
import QtQml.Models
import qml

// The job list of a batch: one record per device, merged from what the
// device filters and scanned labels report. It decides which records may run
// their task now and when a new discovery scan is needed; the delegates do
// the device work and write their progress back through the setters below.
ListModel {
    id: root

    readonly property string logTag: "[BPDEVLST]"
    property int programMode: BatchProgram.Mode.None
    property int currentTask: BatchProgram.Task.None
    property int maxJobs: getMaxJobs()
    property bool updatingFirmware: currentTask === BatchProgram.Task.UpdateFirmware
    property bool hasActiveJobs: false
    property bool hasErrors: false
    property bool updateAvailable: false
    property bool settingsFileLoaded: false
    property bool busy: !scanCompleted || currentTask !== BatchProgram.Task.None || hasActiveJobs
    property int baseProductId: 0
    property bool scanTriggered: false
    property bool scanCompleted: true
    property bool scanQueued: false
    property var rediscoveredDevices: []
    // A unit that never shows up again must not hold the whole batch for
    // ever: after this long the units not seen again end in an error.
    property int rescanTimeoutMs: 120000
    property ListModel pidsCountModel: ListModel {}

    readonly property var device_template: Object.freeze({
        "service": "",
        "productId": 0,
        "serial": "",
        "blePin": "",
        "bleMac": "",
        "name": "",
        "desc2": "",
        "settingsFile": "",
        "customFirmware": "",
        "task": BatchProgram.Task.Bond,
        "taskState": 0,
        "pState": BatchProgram.ProcessState.Idle,
        "error": BatchProgram.ErrorState.None,
        "updateAvailable": false
    })

    property Timer rescanTimer: Timer {
        interval: root.rescanTimeoutMs
        repeat: false
        onTriggered: root.endRescan()
    }

    property Timer processQueueTimer: Timer {
        interval: 250
        repeat: false
        onTriggered: root.processQueue()
    }

    signal scanRequired()

    function log() {
        console.log(logTag, Array.prototype.slice.call(arguments).join(" "))
    }

    function eqCI(a, b) {
        if (a === undefined || a === null || b === undefined || b === null)
            return false
        const left = String(a)
        const right = String(b)
        return left.length > 0 && right.length > 0 && left.toLowerCase() === right.toLowerCase()
    }

    function makeDevice(overrides) {
        const device = Object.assign({}, device_template)
        if (overrides) {
            // Only the template's roles: a stray key would become a role of
            // every record.
            for (const key in device_template) {
                if (overrides[key] !== undefined)
                    device[key] = overrides[key]
            }
        }
        const pid = Number(device.productId)
        device.productId = (device.productId === null || !isFinite(pid)) ? 0 : pid
        for (const key of ["serial", "bleMac", "desc2", "name"]) {
            if (device[key] === null || device[key] === undefined)
                device[key] = ""
            else
                device[key] = String(device[key])
        }
        return device
    }

    function getMaxJobs() {
        if (programMode !== BatchProgram.Mode.Ble)
            return BatchProgram.NumOfJobs.KxDirect
        return updatingFirmware ? BatchProgram.NumOfJobs.BleUpdating : BatchProgram.NumOfJobs.Ble
    }

    function identifierOf(record) {
        if (record.serial.length > 0)
            return record.serial
        if (record.bleMac.length > 0)
            return record.bleMac
        if (record.desc2.length > 0)
            return record.desc2
        return record.name
    }

    function matches(record, device) {
        if (record.productId !== 0 && device.productId !== 0 && record.productId !== device.productId)
            return false
        return (record.desc2.length > 0 && record.desc2 === device.desc2)
                || eqCI(record.bleMac, device.bleMac)
                || (record.serial.length > 0 && record.serial === device.serial)
                || (record.serial.length > 0 && device.name.length > 0
                    && device.name.indexOf(record.serial) >= 0)
    }

    function appendOrUpdateDevice(data, remove) {
        const device = makeDevice(data)
        log("Append/update device", device.name, device.productId, device.serial, device.desc2,
            device.bleMac, device.task)
        let index = -1
        for (let i = 0; i < count; ++i) {
            const record = get(i)
            log("Checking device:", record.serial, record.name)
            if (matches(record, device)) {
                index = i
                break
            }
        }

        // A report that names no unit cannot be told from any other, and a
        // unit whose items went offline reports so while its service waits
        // to be removed: a record made of it would be a second row of that
        // unit, and a job that never ends.
        if (remove !== true && identifierOf(device) === "") {
            log("Report without serial, MAC, description or name ignored:", device.service)
            return
        }

        if (remove === true) {
            if (index < 0)
                return
            log("Removing product:", get(index).serial, index)
            root.remove(index)
            if (count === 0)
                baseProductId = 0
            scheduleQueueProcess()
            return
        }

        if (index < 0) {
            if (baseProductId === 0 && device.productId !== 0)
                baseProductId = device.productId
            append(device)
            countProductIds()
            return
        }

        const record = get(index)
        const identifier = identifierOf(record)
        if (!scanCompleted && rediscoveredDevices.indexOf(identifier) < 0) {
            rediscoveredDevices = rediscoveredDevices.concat([identifier])
            log("Device rediscovered:", identifier)
        } else {
            log("Device already rediscovered:", identifier)
        }

        const changes = {}
        let changed = false
        if (device.service !== record.service) {
            changes.service = device.service
            changed = true
        }
        if (device.name !== record.name) {
            changes.name = device.name
            changed = true
        }
        if (device.productId !== 0 && device.productId !== record.productId) {
            changes.productId = device.productId
            changed = true
        }
        if (device.serial.length > 0 && device.serial !== record.serial) {
            changes.serial = device.serial
            changed = true
        }
        if (device.desc2.length > 0 && device.desc2 !== record.desc2) {
            changes.desc2 = device.desc2
            changed = true
        }
        if (device.bleMac.length > 0 && !eqCI(device.bleMac, record.bleMac)) {
            changes.bleMac = device.bleMac
            changed = true
        }
        if (baseProductId === 0 && device.productId !== 0)
            baseProductId = device.productId
        if (!scanCompleted && rediscoveredDevices.length >= count) {
            log("All devices rediscovered:", rediscoveredDevices.join(","))
            scanCompleted = true
        }
        if (changed) {
            log("Updating product at index:", index)
            setAndUpdate(index, changes)
            countProductIds()
        }
    }

    function removeBleDevice(device) {
        appendOrUpdateDevice(device, true)
    }

    function addTask(task) {
        currentTask = task
        setPropertyToAll("task", task)
    }

    function setPropertyToAll(role, value) {
        for (let i = 0; i < count; ++i)
            setProperty(i, role, value)
        processQueue()
    }

    function setPropertyAndUpdate(index, role, value) {
        setProperty(index, role, value)
        scheduleQueueProcess()
    }

    function setAndUpdate(index, changes) {
        set(index, changes)
        scheduleQueueProcess()
    }

    function scheduleQueueProcess() {
        processQueueTimer.restart()
    }

    function requestScan() {
        log("Requesting scan")
        scanRequired()
        scanCompleted = false
        scanTriggered = true
        rescanTimer.restart()
    }

    function endRescan() {
        if (scanCompleted)
            return
        for (let i = 0; i < count; ++i) {
            const record = get(i)
            if (rediscoveredDevices.indexOf(identifierOf(record)) >= 0)
                continue
            log("Device not rediscovered:", identifierOf(record))
            set(i, { "pState": BatchProgram.ProcessState.Error, "error": BatchProgram.ErrorState.BondTimeout })
        }
        scanCompleted = true
    }

    function processQueue() {
        log("Processing queue")
        if (scanTriggered && !scanCompleted) {
            log("Scan in progress, skipping queue processing")
            return
        }
        const max = maxJobs
        let jobs = 0
        let waiting = false
        let failed = false
        let offers = false
        let files = false
        for (let i = 0; i < count; ++i) {
            const record = get(i)
            if (record.pState === BatchProgram.ProcessState.Running)
                ++jobs
            else if (record.pState === BatchProgram.ProcessState.WaitingScan)
                waiting = true
            else if (record.pState === BatchProgram.ProcessState.Error)
                failed = true
            if (record.updateAvailable || record.customFirmware.length > 0)
                offers = true
            if (record.settingsFile.length > 0)
                files = true
        }
        updateAvailable = offers
        settingsFileLoaded = files
        hasErrors = failed
        if (failed && jobs === 0) {
            hasActiveJobs = false
            return
        }
        if (waiting) {
            if (!scanQueued)
                scanQueued = true
        } else {
            scanQueued = false
            scanTriggered = false
        }
        if (waiting && !scanTriggered && jobs === 0) {
            requestScan()
            return
        }
        if (jobs >= max)
            return
        let started = 0
        for (let i = 0; i < count && jobs + started < max; ++i) {
            const record = get(i)
            // Another product than the batch's never takes a slot: it would
            // hold one for as long as it stays in the list.
            if (record.productId === 0
                    || (baseProductId !== 0 && record.productId !== baseProductId)
                    || record.pState === BatchProgram.ProcessState.Running
                    || record.pState === BatchProgram.ProcessState.Error
                    || (record.pState === BatchProgram.ProcessState.WaitingScan && !scanTriggered)
                    || record.task === BatchProgram.Task.None)
                continue
            setProperty(i, "pState", BatchProgram.ProcessState.Running)
            ++started
        }
        hasActiveJobs = jobs + started > 0
        if (jobs + started === 0)
            currentTask = BatchProgram.Task.None
    }

    function countProductIds() {
        const pids = []
        for (let i = 0; i < count; ++i)
            pids.push(get(i).productId)
        pidsCountModel.clear()
        for (const row of BatchProgram.countProductIds(pids))
            pidsCountModel.append(row)
    }

    onCountChanged: {
        scheduleQueueProcess()
        countProductIds()
    }
    onUpdateAvailableChanged: log("Update available:", updateAvailable)
    onScanCompletedChanged: {
        if (scanCompleted) {
            rescanTimer.stop()
            rediscoveredDevices = []
            scheduleQueueProcess()
        }
    }
}

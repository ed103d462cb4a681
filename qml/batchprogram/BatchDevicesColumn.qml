import QtQuick
import qml

// The rows of a batch, one per record. The rows are the workers of their
// records, so every one of them must live while the batch runs: a Column
// with a Repeater, never a view that recycles rows scrolled out of sight.
Column {
    id: root

    property BatchDevicesList deviceList: null

    width: parent ? parent.width : 360

    Repeater {
        id: rows
        model: root.deviceList
        delegate: DeviceDelegateBatch {
            width: root.width
            modelRef: root.deviceList
            recordIndex: index
            service: model.service
            serial: model.serial
            blePin: model.blePin
            desc2: model.desc2
            task: model.task
            taskState: model.taskState
            pState: model.pState
            error: model.error
            settingsFile: model.settingsFile
            customFirmware: model.customFirmware
        }
    }

    function row(i) {
        return rows.itemAt(i)
    }
}

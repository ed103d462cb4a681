import qml

// Smart AC chargers: the general page as it stands.
PageFirmwareUpdate {}

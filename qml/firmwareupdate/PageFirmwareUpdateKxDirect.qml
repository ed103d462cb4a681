import qml

// Serial-protocol products: the general page as it stands.
PageFirmwareUpdate {}

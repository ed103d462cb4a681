import qml

// A duration counted in seconds, picked as minutes and seconds.
SettingItemTimer {
    secondsMode: true
}

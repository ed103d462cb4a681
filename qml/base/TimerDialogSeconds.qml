import qml

// The timer dialog for a duration counted in seconds.
TimerDialog {
    secondsMode: true
}

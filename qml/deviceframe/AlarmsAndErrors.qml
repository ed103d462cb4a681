import QtQml

// The grade of every alarm, warning and error entry of the families' tables;
// the numbers are relied on by the instant-readout rows.
QtObject {
    enum EventLevel {
        None = 0,
        Warning = 1,
        Alarm = 2,
        Error = 3,
        PreAlarm = 4
    }
}

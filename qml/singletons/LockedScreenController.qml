pragma Singleton
import QtQml
import "../settingslock"

// The program's one demo-product screen lock (see DemoScreenLock).
DemoScreenLock {}

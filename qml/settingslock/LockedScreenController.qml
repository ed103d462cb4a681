pragma Singleton
import QtQml

// The program's one demo-product screen lock (see DemoScreenLock).
DemoScreenLock {}

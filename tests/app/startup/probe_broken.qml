import QtQuick

// A probe that cannot load: the program must end with an error instead of
// running on without it.
NoSuchElement {
}

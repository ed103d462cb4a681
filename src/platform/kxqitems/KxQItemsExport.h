#pragma once

// The item tree is one shared library for the program and the bus libraries,
// so that all of them see one tree, one root and one set of meta-objects. It
// is built with hidden visibility: only what is marked with this leaves it.
#define KXQITEMS_EXPORT __attribute__((visibility("default")))

#pragma once

// The library is built with hidden visibility: only the classes marked with
// this are reached from outside it.
#define KXBUSUPDATER_EXPORT __attribute__((visibility("default")))

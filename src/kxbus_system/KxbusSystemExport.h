#pragma once

// The library is built with hidden visibility: only the classes marked with
// this are reached from outside it.
#define KXBUSSYSTEM_EXPORT __attribute__((visibility("default")))

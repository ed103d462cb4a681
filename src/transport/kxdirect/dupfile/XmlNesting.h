#pragma once

#include <string_view>

namespace kxdirect {

// How deep the elements of a firmware file may nest. The readers build their
// trees recursively (and the trees free themselves recursively), so a file
// nested thousands of levels deep would run the reading thread out of stack.
// The shipped files nest four levels at most; sixteen times that leaves room
// for any layout a real file could take and keeps the stack use small.
constexpr int MaxXmlDepth = 64;

// True when the elements of `text` nest deeper than `limit`, counted as the
// property-tree XML reader sees them: comments, CDATA sections, processing
// instructions, declarations and self-closing tags add no level. It stops at
// the first level past the limit and recurses nowhere, so it is safe to run
// on any input before that reader.
bool xmlNestsDeeperThan(std::string_view text, int limit = MaxXmlDepth);

} // namespace kxdirect

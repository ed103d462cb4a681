#include "transport/kxdirect/dupfile/XmlNesting.h"

#include <algorithm>

namespace kxdirect {

namespace {

constexpr std::string_view::size_type NotFound = std::string_view::npos;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Position after the next `end` at or after `from`; the end of the text when
// there is none (the reader then fails on the unfinished markup).
std::size_t after(std::string_view text, std::size_t from, std::string_view end)
{
    const std::size_t found = text.find(end, from);
    return found == NotFound ? text.size() : found + end.size();
}

// Position after the '>' that closes a tag, skipping quoted attribute values
// (which may hold a '>'); `selfClosing` tells whether it ended in "/>".
std::size_t afterTag(std::string_view text, std::size_t from, bool& selfClosing)
{
    selfClosing = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
            if (i == NotFound)
                return text.size();
        } else if (c == '>') {
            selfClosing = text[i - 1] == '/';
            return i + 1;
        }
    }
    return text.size();
}

// Position after a declaration such as a document type, whose internal
// subset in brackets may hold further '>' characters.
std::size_t afterDeclaration(std::string_view text, std::size_t from)
{
    int brackets = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '[')
            ++brackets;
        else if (text[i] == ']')
            brackets = std::max(0, brackets - 1);
        else if (text[i] == '>' && brackets == 0)
            return i + 1;
    }
    return text.size();
}

} // namespace

bool xmlNestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != NotFound) {
        const std::string_view markup = text.substr(at);
        if (startsWith(markup, "<!--")) {
            at = after(text, at + 4, "-->");
        } else if (startsWith(markup, "<![CDATA[")) {
            at = after(text, at + 9, "]]>");
        } else if (startsWith(markup, "<?")) {
            at = after(text, at + 2, "?>");
        } else if (startsWith(markup, "<!")) {
            at = afterDeclaration(text, at + 2);
        } else if (startsWith(markup, "</")) {
            // A stray end tag is the reader's error; never counting below
            // zero keeps the count at or above the reader's own depth.
            depth = std::max(0, depth - 1);
            at = after(text, at + 2, ">");
        } else {
            bool selfClosing = false;
            at = afterTag(text, at + 1, selfClosing);
            if (!selfClosing && ++depth > limit)
                return true;
        }
    }
    return false;
}

} // namespace kxdirect

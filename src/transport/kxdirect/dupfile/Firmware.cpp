#include "transport/kxdirect/dupfile/Firmware.h"

#include "platform/logcore/KxLog.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <boost/property_tree/detail/xml_parser_read_rapidxml.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <locale>
#include <map>

namespace kxdirect {

namespace pt = boost::property_tree;

namespace {

constexpr const char* Module = "firmware";

[[noreturn]] void throwFileError()
{
    throw file_error() << tag_exit_code(ExitFileError);
}

// Element children only: the reader stores attributes and comments as
// children named "<xmlattr>" and "<xmlcomment>".
bool isElement(const std::string& name)
{
    return name.empty() || name.front() != '<';
}

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The one check of a block list, block by block, whichever form the list
// is walked in.
struct BlockCheck
{
    std::size_t count = 0;
    std::string why;

    // False, with `why`, at the first block that could not be programmed.
    bool add(const std::string& text, std::string& block)
    {
        const std::string at = "block " + std::to_string(count + 1);
        if (!Firmware::decodeBlock(text, block))
            why = at + " is not Base64";
        else if (block.size() < 3)
            why = at + " holds no data";
        else if (block.size() - 2 > Firmware::MaxBlockData)
            why = at + " is too long";
        else if ((std::uint8_t(block[0]) | std::size_t(std::uint8_t(block[1])) << 8) +
                     (block.size() - 2) >
                 0x10000)
            why = at + " runs past the end of the address space";
        else
            ++count;
        return why.empty();
    }

    // The verdict over a whole list: `present` whether the file has it,
    // `programmed` whether the update writes it.
    std::string verdict(const std::string& path, bool present, bool programmed) const
    {
        if (!present)
            return programmed ? "no " + path : std::string();
        if (!why.empty())
            return why;
        return count == 0 && programmed ? "no blocks" : std::string();
    }
};

// Whether the update programs the blocks of a file of this type.
bool isProgrammed(std::uint16_t type)
{
    return type == 1 || type == 2 || type == Firmware::NoContentType;
}

// The block lists a file may have, by their element names below "zcm".
constexpr const char* BlockLists[] = {"app", "blocks"};

// The XML reader of the property tree, run on the text itself: its stream
// reader first copies the stream into a buffer of its own, which grows by
// doubling, so a file cost three to four times its size before a node was
// made. The text is parsed in place (it is changed) and freed before the
// caller walks the tree. Comments are dropped here already: nothing in a
// firmware file is read from them, and inside a block list they would look
// like blocks.
// With `checks`, the element children of each block list are checked into
// it, by list name, and dropped before the tree is made.
void parseInPlace(std::string& text, pt::ptree& parsed, std::map<std::string, BlockCheck>* checks)
{
    namespace rx = pt::detail::rapidxml;
    constexpr int parseFlags = rx::parse_normalize_whitespace | rx::parse_trim_whitespace;
    constexpr int treeFlags = pt::xml_parser::trim_whitespace | pt::xml_parser::no_comments;
    try {
        rx::xml_document<char> document;
        document.parse<parseFlags>(text.data());
        rx::xml_node<char>* root = checks ? document.first_node("zcm") : nullptr;
        for (const char* name : BlockLists) {
            rx::xml_node<char>* list = root ? root->first_node(name) : nullptr;
            if (!list)
                continue;
            BlockCheck& check = (*checks)[name];
            std::string block;
            for (rx::xml_node<char>* child = list->first_node(); child && check.why.empty();
                 child = child->next_sibling()) {
                if (child->type() != rx::node_element)
                    continue;
                // The text of the element as the tree would hold it.
                std::string value;
                for (rx::xml_node<char>* part = child->first_node(); part;
                     part = part->next_sibling())
                    if (part->type() == rx::node_data || part->type() == rx::node_cdata)
                        value.append(part->value(), part->value_size());
                check.add(value, block);
            }
            list->remove_all_nodes();
        }
        for (rx::xml_node<char>* child = document.first_node(); child;
             child = child->next_sibling())
            pt::xml_parser::read_xml_node(child, parsed, treeFlags);
    } catch (const rx::parse_error& e) {
        const auto line = std::count(text.data(), e.where<char>(), '\n') + 1;
        throw pt::xml_parser_error(e.what(), std::string(), static_cast<unsigned long>(line));
    }
}

} // namespace

void Firmware::set(std::string text)
{
    load(std::move(text), false);
}

void Firmware::setSummary(std::string text)
{
    load(std::move(text), true);
}

void Firmware::load(std::string text, bool summary)
{
    tree.clear();
    if (xmlNestsDeeperThan(text)) {
        logE(Module, "elements nested deeper than %d levels", MaxXmlDepth);
        throwFileError();
    }
    pt::ptree parsed;
    std::map<std::string, BlockCheck> checks;
    try {
        parseInPlace(text, parsed, summary ? &checks : nullptr);
    } catch (const pt::xml_parser_error& e) {
        logE(Module, "%s", e.what());
        throwFileError();
    } catch (...) {
        logE(Module, "Error reading reading content");
        throwFileError();
    }
    std::string().swap(text);
    tree.swap(parsed);

    // The version is what the device is checked against after programming;
    // a file without one would be programmed and then fail every check.
    std::string why;
    try {
        getAppVer();
    } catch (const pt::ptree_error&) {
        why = "no firmware version";
    }
    if (why.empty() && !summary) {
        why = readBlocks(nullptr);
    } else if (why.empty()) {
        const std::string path = blockPath();
        const auto check = checks.find(path.substr(path.find('.') + 1));
        why = (check != checks.end() ? check->second : BlockCheck())
                  .verdict(path, check != checks.end(), isProgrammed(getFileType()));
    }
    if (!why.empty()) {
        tree.clear();
        logE(Module, "invalid firmware file: %s", why.c_str());
        throwFileError();
    }
}

std::string Firmware::readBlocks(std::vector<std::string>* blocks) const
{
    if (blocks)
        blocks->clear();
    // Any other type is refused by the update before it touches the flash,
    // so it need not carry blocks; those it carries are still checked, as
    // nothing must hand out a block that could not be programmed.
    const bool programmed = isProgrammed(getFileType());
    const std::string path = blockPath();
    const auto container = tree.get_child_optional(path);
    BlockCheck check;
    std::string block;
    if (container) {
        for (const auto& child : *container) {
            if (!isElement(child.first))
                continue;
            if (!check.add(child.second.data(), block))
                break;
            if (blocks)
                blocks->push_back(block);
        }
    }
    return check.verdict(path, bool(container), programmed);
}

namespace {

template <typename T> T readNumber(const pt::ptree& tree, const char* path)
{
    // The classic locale keeps digit grouping out; the translator rejects
    // trailing text and values too wide for T.
    return tree.get<T>(path,
                       pt::stream_translator<char, std::char_traits<char>, std::allocator<char>, T>(
                           std::locale::classic()));
}

} // namespace

std::uint16_t Firmware::getVersionId() const
{
    return readNumber<std::uint16_t>(tree, "zcm.firmware.id");
}

std::uint32_t Firmware::getAppVer() const
{
    return readNumber<std::uint32_t>(tree, "zcm.firmware.id");
}

std::string Firmware::getDescription() const
{
    return tree.get<std::string>("zcm.model.description");
}

std::string Firmware::getDeviceIds() const
{
    return tree.get<std::string>("zcm.model.id");
}

std::uint16_t Firmware::getFileType() const
{
    try {
        return readNumber<std::uint16_t>(tree, "zcm.firmware.content");
    } catch (const pt::ptree_error&) {
        return NoContentType;
    }
}

std::string Firmware::blockPath() const
{
    const std::uint16_t type = getFileType();
    return type == 1 || type == 2 ? "zcm.app" : "zcm.blocks";
}

std::vector<std::string> Firmware::blocks() const
{
    std::vector<std::string> result;
    if (!readBlocks(&result).empty())
        result.clear();
    return result;
}

bool Firmware::decodeBlock(const std::string& text, std::string& block)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '=')
        --end;
    if (text.size() - end > 2)
        return false;
    // Six bits of a lone last character make no byte.
    if (end % 4 == 1)
        return false;
    block.clear();
    block.reserve(end * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const int digit = base64Digit(text[i]);
        if (digit < 0)
            return false;
        bits = (bits << 6) | std::uint32_t(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            block.push_back(char((bits >> count) & 0xFF));
        }
    }
    return true;
}

} // namespace kxdirect

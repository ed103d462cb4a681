#include "firmware/formats/XupFile.h"

#include "transport/KxRegisterIds.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"

#include <QtCore/QByteArray>
#include <boost/property_tree/xml_parser.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

namespace pt = boost::property_tree;

namespace {

constexpr const char* FormatPath = "xup.<xmlattr>.format";
constexpr quint8 NoInstance = 255;

std::string treeText(const pt::ptree& tree, const char* path)
{
    const auto child = tree.get_optional<std::string>(path);
    return child ? *child : std::string();
}

// A whole decimal number, blanks around it allowed; nothing else.
std::optional<unsigned long long> strictDecimal(const std::string& s, unsigned long long max)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    const size_t first = i;
    unsigned long long value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        value = value * 10 + unsigned(s[i] - '0');
        if (value > max)
            return std::nullopt;
        ++i;
    }
    if (i == first)
        return std::nullopt;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i != s.size())
        return std::nullopt;
    return value;
}

// Leading hexadecimal digits; none read as 0.
unsigned long hexPrefix(const std::string& s)
{
    return std::strtoul(s.c_str(), nullptr, 16);
}

quint8 strictInstance(const pt::ptree& blob)
{
    const auto attribute = blob.get_optional<std::string>("<xmlattr>.instance");
    if (!attribute)
        return NoInstance;
    const auto value = strictDecimal(*attribute, ~0ULL >> 1);
    return value && *value < NoInstance ? quint8(*value) : NoInstance;
}

// The text of a child element, without copying it (a firmware text is most
// of the file); null when the element is missing.
const std::string* childText(const pt::ptree& tree, const char* path)
{
    const auto child = tree.get_child_optional(path);
    return child ? &child->data() : nullptr;
}

// Trailing padding may be left out; a lone character after the last group
// of four cannot make a byte and marks the text broken.
std::optional<QByteArray> decodeBase64(const std::string* s)
{
    if (!s)
        return QByteArray();
    const QByteArray text = QByteArray::fromRawData(s->data(), qsizetype(s->size()));
    qsizetype digits = text.size();
    while (digits > 0 && text.at(digits - 1) == '=')
        --digits;
    if (digits % 4 == 1)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

namespace rx = pt::detail::rapidxml;

// The property tree's own conversion of a parsed node, except that a text
// goes into its element at once: built as a temporary first, the largest
// text (the image) would be held three times over for a moment.
void addNode(const rx::xml_node<char>* node, pt::ptree& parent)
{
    switch (node->type()) {
    case rx::node_element: {
        pt::ptree& element = parent.push_back({node->name(), pt::ptree()})->second;
        if (node->first_attribute()) {
            pt::ptree& attributes =
                element.push_back({pt::xml_parser::xmlattr<std::string>(), pt::ptree()})->second;
            for (const rx::xml_attribute<char>* a = node->first_attribute(); a;
                 a = a->next_attribute())
                attributes.push_back(
                    {a->name(), pt::ptree(std::string(a->value(), a->value_size()))});
        }
        for (const rx::xml_node<char>* child = node->first_node(); child;
             child = child->next_sibling())
            addNode(child, element);
        break;
    }
    case rx::node_data:
    case rx::node_cdata:
        parent.data().append(node->value(), node->value_size());
        break;
    case rx::node_comment:
        parent.push_back({pt::xml_parser::xmlcomment<std::string>(),
                          pt::ptree(std::string(node->value(), node->value_size()))});
        break;
    default:
        break;
    }
}

} // namespace

XupVersion XupVersion::parseVersion(const std::string& text)
{
    if (text.empty())
        return {};
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    while (parts.size() < 3)
        parts.push_back("0");
    quint32 value = 0;
    for (const std::string& part : parts)
        value = (value << 8) | (hexPrefix(part) & 0xFF);
    return {value};
}

std::string XupVersion::int_to_hex(quint16 number, bool pad)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, pad ? "%02X" : "%X", unsigned(number));
    return buffer;
}

std::string XupVersion::strExtended() const
{
    if (value == None)
        return {};
    const quint8 low = quint8(value);
    std::string s = int_to_hex(quint16((value >> 16) & 0xFF), false) + "." +
                    int_to_hex(quint16((value >> 8) & 0xFF), true);
    if (low != 0 && low != 0xFF)
        s += "-beta-" + int_to_hex(low, true);
    return s;
}

XupFile::XupFile()
{
    const quint32 v = version().value;
    tree.put(FormatPath, XupVersion::int_to_hex(quint16((v >> 16) & 0xFF), true) + "." +
                             XupVersion::int_to_hex(quint16((v >> 8) & 0xFF), true) + "." +
                             XupVersion::int_to_hex(quint16(v & 0xFF), true));
}

XupVersion XupFile::version()
{
    return XupVersion::parseVersion("1.0.0");
}

Xup::Result XupFile::tooLarge()
{
    return {Xup::NotXml, "file larger than " + std::to_string(MaxFileBytes >> 20) + " MiB"};
}

Xup::Result XupFile::readTree(std::istream& stream)
{
    // The size first where the stream knows it: read in one piece, the text
    // costs its own size and no more, and a file too large is refused
    // before it is read.
    std::string text;
    const std::istream::pos_type start = stream.tellg();
    if (start != std::istream::pos_type(-1) && stream.seekg(0, std::ios::end)) {
        const std::streamoff size = stream.tellg() - start;
        stream.seekg(start);
        if (size < 0 || std::size_t(size) > MaxFileBytes)
            return tooLarge();
        text.resize(std::size_t(size));
        stream.read(text.data(), size);
        text.resize(std::size_t(stream.gcount()));
    } else {
        stream.clear();
        // A buffer in memory tells what it holds even where it cannot seek.
        const std::streamsize held = stream.rdbuf() ? stream.rdbuf()->in_avail() : 0;
        if (held > 0 && std::size_t(held) > MaxFileBytes)
            return tooLarge();
        if (held > 0)
            text.reserve(std::size_t(held));
        char chunk[65536];
        while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
            if (text.size() + std::size_t(stream.gcount()) > MaxFileBytes)
                return tooLarge();
            text.append(chunk, std::size_t(stream.gcount()));
        }
    }
    return fromText(std::move(text));
}

Xup::Result XupFile::fromText(std::string text)
{
    if (text.size() > MaxFileBytes)
        return tooLarge();
    if (kxdirect::xmlNestsDeeperThan(text))
        return {Xup::NotXml,
                "elements nested deeper than " + std::to_string(kxdirect::MaxXmlDepth) + " levels"};
    // As the property tree's own XML reader does, but on the text in place:
    // that reader copies the whole file once more before it parses.
    pt::ptree fresh;
    try {
        rx::xml_document<char> document;
        document.parse<rx::parse_normalize_whitespace | rx::parse_trim_whitespace |
                       rx::parse_comment_nodes>(text.data());
        for (rx::xml_node<char>* child = document.first_node(); child;
             child = child->next_sibling())
            addNode(child, fresh);
    } catch (const rx::parse_error& e) {
        return {Xup::NotXml, e.what()};
    } catch (const std::exception&) {
        return {Xup::NotXml, {}};
    }
    std::string().swap(text);
    tree.swap(fresh);
    return verify();
}

Xup::Result XupFile::fromStream(std::istream& stream)
{
    return readTree(stream);
}

Xup::Result XupFile::fromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {Xup::NotXml, "cannot open " + path};
    return readTree(file);
}

std::string XupFile::getFormatVersion() const
{
    return treeText(tree, FormatPath);
}

std::string XupFile::getMinUpdVersion() const
{
    return treeText(tree, "xup.minUpdVersion");
}

quint16 XupFile::getProductId() const
{
    const std::string id = treeText(tree, "xup.productId");
    if (id.empty())
        return KxReg::UnknownProductId;
    // Product ids are 16 bits: a wider number names no product, where cut
    // it would name another one (0x1A042 would pass for 0xA042).
    const unsigned long number = hexPrefix(id);
    return number < KxReg::UnknownProductId ? quint16(number) : KxReg::UnknownProductId;
}

XupVersion XupFile::getFwVersion() const
{
    return XupVersion::parseVersion(treeText(tree, "xup.fwVersion"));
}

XupVersion XupFile::getFwVersion(quint8 instance) const
{
    const auto root = tree.get_child_optional("xup");
    if (!root)
        return {};
    for (const auto& [name, blob] : *root) {
        if (name != "blob")
            continue;
        const std::string attribute = treeText(blob, "<xmlattr>.instance");
        if (std::strtoul(attribute.c_str(), nullptr, 10) != instance)
            continue;
        return XupVersion::parseVersion(treeText(blob, "fwVersion"));
    }
    return {};
}

std::vector<quint8> XupFile::getInstances() const
{
    std::vector<quint8> instances;
    const auto root = tree.get_child_optional("xup");
    if (!root)
        return instances;
    for (const auto& [name, blob] : *root) {
        if (name != "blob")
            continue;
        const quint8 instance = strictInstance(blob);
        if (instance != NoInstance)
            instances.push_back(instance);
    }
    return instances;
}

bool XupFile::forEachFirmware(quint8 instance,
                              const std::function<void(const QByteArray&, size_t)>& take) const
{
    const auto root = tree.get_child_optional("xup");
    if (!root)
        return true;
    for (const auto& [name, blob] : *root) {
        if (name != "blob" || strictInstance(blob) != instance)
            continue;
        const auto length = strictDecimal(treeText(blob, "blockLength"), 0xFFFF);
        if (!length || *length == 0)
            continue;
        const std::optional<QByteArray> bytes = decodeBase64(childText(blob, "firmware"));
        if (!bytes)
            return false;
        take(*bytes, size_t(*length));
    }
    return true;
}

std::vector<XupFile::Block> XupFile::getFwBlocks(quint8 instance, quint16 maxBlockSize) const
{
    std::vector<Block> blocks;
    if (maxBlockSize == 0)
        return blocks;
    const bool sound = forEachFirmware(instance, [&](const QByteArray& bytes, size_t length) {
        const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
        const size_t size = size_t(bytes.size());
        const size_t step = std::min<size_t>(length, maxBlockSize);
        for (size_t at = 0; at < size; at += step)
            blocks.emplace_back(data + at, data + std::min(size, at + step));
    });
    return sound ? blocks : std::vector<Block>();
}

bool XupFile::hasFirmware(quint8 instance) const
{
    // As getFwBlocks() would find it, without cutting the image into blocks.
    bool found = false;
    const bool sound = forEachFirmware(
        instance, [&found](const QByteArray& bytes, size_t) { found = found || !bytes.isEmpty(); });
    return sound && found;
}

std::vector<quint32> XupFile::getKxDirectBaudRates() const
{
    std::vector<quint32> rates;
    const auto container = tree.get_child_optional("xup.interface.kxdirect");
    if (!container)
        return rates;
    for (const auto& [name, rate] : *container) {
        if (name != "rate")
            continue;
        const auto baud = strictDecimal(treeText(rate, "<xmlattr>.baud"), 0xFFFFFFFFULL);
        if (baud && *baud != 0xFFFFFFFFULL)
            rates.push_back(quint32(*baud));
    }
    return rates;
}

Xup::Result XupFile::verify() const
{
    const std::string format = getFormatVersion();
    if (format.empty())
        return {Xup::NoFormatVersion, {}};
    const XupVersion fileFormat = XupVersion::parseVersion(format);
    if (fileFormat.value != version().value)
        return {Xup::FormatNotSupported,
                "version: " + fileFormat.strExtended() + ", expected:" + version().strExtended()};
    if (getMinUpdVersion().empty())
        return {Xup::NoMinUpdaterVersion, {}};
    if (getFwVersion().value == XupVersion::None)
        return {Xup::NoFirmwareVersion, {}};
    if (getProductId() == KxReg::UnknownProductId) {
        // An id that is there but wider than a product id is no missing id:
        // the file is for a product that no device can be.
        const std::string id = treeText(tree, "xup.productId");
        if (!id.empty() && hexPrefix(id) > KxReg::UnknownProductId)
            return {Xup::WrongProduct, "product id: " + id + ", wider than 16 bits"};
        return {Xup::NoProductId, {}};
    }
    const std::vector<quint8> instances = getInstances();
    for (const quint8 instance : instances) {
        if (getFwVersion(instance).value == XupVersion::None)
            return {Xup::NoInstanceVersion, "instance: " + Xup::to_string(instance)};
        if (!hasFirmware(instance))
            return {Xup::NoInstanceFirmware, "instance: " + Xup::to_string(instance)};
    }
    if (instances.empty())
        return {Xup::NoInstanceBlob, {}};
    return {};
}

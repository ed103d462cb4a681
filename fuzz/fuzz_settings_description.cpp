// Parses mutated settings descriptions and runs the value helpers over
// every item, as a backup would before it talks to a device: product-id
// lists, version windows, limits and the byte order of values.

#include "transport/kxdirect/dupfile/Settings.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <boost/property_tree/xml_parser.hpp>

#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const std::string text(reinterpret_cast<const char*>(data), size);
    kxdirect::Settings::productIdMatch(0x0300, text);

    // The tree reaches the description only through the firmware reader,
    // which refuses a file nested this deep before parsing it.
    if (kxdirect::xmlNestsDeeperThan(text))
        return 0;
    boost::property_tree::ptree tree;
    try {
        std::istringstream stream(text);
        boost::property_tree::read_xml(stream, tree);
    } catch (const boost::property_tree::xml_parser_error&) {
        return 0;
    }
    if (!tree.get_child_optional("zcm.kxregs"))
        return 0; // the built-in description, which the tests cover

    kxdirect::Settings settings;
    try {
        settings.parsexml(tree);
    } catch (const kxdirect::settings_error&) {
        return 0;
    }
    for (kxdirect::KxregItem& item : settings.items) {
        kxdirect::Settings::productIdMatch(0xA04A, item.productids);
        kxdirect::versionStrToInt2(item.minver);
        kxdirect::versionStrToInt2(item.maxver);
        std::uint8_t bytes[4];
        kxdirect::KxregItem::read(item.value, bytes, sizeof bytes);
        kxdirect::KxregItem::read(item.min, bytes, sizeof bytes);
        kxdirect::KxregItem::read(item.max, bytes, sizeof bytes);
        std::string swapped = item.value;
        kxdirect::EndianHexStrSwap(swapped);
        kxdirect::EndianHexStrSwap(swapped);
        if (swapped.size() != item.value.size())
            __builtin_trap();
    }
    return 0;
}

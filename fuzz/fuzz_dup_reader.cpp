// Loads mutated .dup firmware files and asks everything the update and the
// firmware finder ask of a loaded file, including its settings description.
// A file that loads must hand out only blocks that carry an address and
// data within the 16-bit flash space.

#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/dupfile/Settings.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <boost/property_tree/exceptions.hpp>

#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

template <typename F> void ask(F question)
{
    try {
        question();
    } catch (const boost::property_tree::ptree_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    kxdirect::Firmware firmware;
    try {
        firmware.set(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const kxdirect::file_error&) {
        if (!firmware.tree.empty() || !firmware.blocks().empty())
            std::abort();
        return 0;
    }

    ask([&] { firmware.getVersionId(); });
    ask([&] { firmware.getAppVer(); });
    ask([&] { firmware.getDescription(); });
    ask([&] {
        const std::string ids = firmware.getDeviceIds();
        kxdirect::Settings::productIdMatch(0xA053, ids);
    });
    const std::uint16_t type = firmware.getFileType();

    // A file the update would program has blocks; other types it refuses.
    const std::vector<std::string> blocks = firmware.blocks();
    if (blocks.empty() && (type == 1 || type == 2 || type == kxdirect::Firmware::NoContentType))
        std::abort();
    for (const std::string& block : blocks) {
        // The length first: an address read from a shorter block is read
        // past its end.
        if (block.size() < 3 || block.size() - 2 > kxdirect::Firmware::MaxBlockData)
            std::abort();
        const std::size_t address = std::uint8_t(block[0]) | std::size_t(std::uint8_t(block[1]))
                                                                 << 8;
        if (address + block.size() - 2 > 0x10000)
            std::abort();
    }

    try {
        kxdirect::Settings settings;
        settings.parsexml(firmware.tree);
    } catch (const kxdirect::settings_error&) {
    }
    return 0;
}

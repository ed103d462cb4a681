#pragma once

#include "firmware/formats/XupResult.h"
#include "platform/filelimit/FirmwareFileLimit.h"

#include <boost/property_tree/ptree.hpp>

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

// The version value of the .xup format: major, minor and a third field
// (0xFF or 0 for a release, else a beta number) in bits 16-23, 8-15, 0-7.
struct XupVersion
{
    static constexpr quint32 None = 0xFFFFFF;

    quint32 value = None;

    // Dotted hexadecimal fields, padded to three; every field counts, so a
    // four-field text never equals a three-field one.
    static XupVersion parseVersion(const std::string& text);
    // "3.65", "3.65-beta-02"; empty for None.
    std::string strExtended() const;
    static std::string int_to_hex(quint16 number, bool pad);
};

// One parsed .xup document: a product's firmware, one base64 image per
// instance (processor), the serial rates usable while updating. Reading
// never throws; every failure is a result code.
class XupFile
{
public:
    using Block = std::vector<quint8>;

    XupFile();

    static XupVersion version();

    // Far above any real .xup (a device's images are a few hundred KiB of
    // base64): a larger one is refused before it is read whole.
    static constexpr std::size_t MaxFileBytes = std::size_t(firmwarefile::MaxBytes);

    Xup::Result fromStream(std::istream& stream);
    Xup::Result fromFile(const std::string& path);
    // The document's text, parsed in place.
    Xup::Result fromText(std::string text);
    // The refusal of a file over MaxFileBytes.
    static Xup::Result tooLarge();
    Xup::Result verify() const;

    std::string getFormatVersion() const;
    std::string getMinUpdVersion() const;
    // 0xFFFF (none) when missing or beyond 16 bits; verify() refuses both.
    quint16 getProductId() const;
    XupVersion getFwVersion() const;
    XupVersion getFwVersion(quint8 instance) const;
    std::vector<quint8> getInstances() const;
    // The instance's firmware cut into blocks of at most the blob's block
    // length and maxBlockSize; empty when any of its firmware text is no
    // sound base64.
    std::vector<Block> getFwBlocks(quint8 instance, quint16 maxBlockSize) const;
    std::vector<quint32> getKxDirectBaudRates() const;

    boost::property_tree::ptree tree;

private:
    Xup::Result readTree(std::istream& stream);
    // True when getFwBlocks(instance, ...) would give blocks.
    bool hasFirmware(quint8 instance) const;
    // Each firmware of the instance's blobs decoded, with its block length;
    // false at the first that is no sound base64.
    bool forEachFirmware(quint8 instance,
                         const std::function<void(const QByteArray&, size_t)>& take) const;
};

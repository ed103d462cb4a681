#pragma once

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kxdirect {

// One loaded .dup firmware file: the XML document as a property tree, and
// the few answers the update and the firmware finder ask of it. A file is
// checked whole when it is loaded, so one whose blocks could not all be
// programmed is refused before any device is erased for it.
class Firmware
{
public:
    // The file type of a file without "zcm.firmware.content".
    static constexpr std::uint16_t NoContentType = 255;
    // Twice the longest block of the shipped files (130 data bytes): a
    // longer one is a broken file, not firmware a boot loader can take.
    static constexpr std::size_t MaxBlockData = 256;

    // Parses and checks the file; throws file_error (exit code 29) when it
    // is not well-formed XML or a block would not reach the device intact.
    // The tree is empty after a failure, never a stale earlier file. The
    // text is parsed where it is: hand it over with std::move where the
    // caller has no more use for it, so no copy of a big file is made.
    void set(std::string text);
    // As set(), checks and all, but the blocks are checked as they are read
    // and left out of the tree: what a finder asks of a file (its version,
    // products and type) at a fraction of the memory, as a block costs more
    // than twice its text as tree nodes. blocks() is empty after it.
    void setSummary(std::string text);

    std::uint16_t getVersionId() const;
    std::uint32_t getAppVer() const;
    std::string getDescription() const;
    std::string getDeviceIds() const;
    std::uint16_t getFileType() const;

    // "zcm.app" for content files, "zcm.blocks" for the others.
    std::string blockPath() const;
    // The decoded blocks to program, in order: the element children of the
    // block container only, so a comment or an attribute of the container
    // never becomes a block. Walked and checked exactly as at loading, so a
    // block comes out only sound, whatever happened to the tree since; empty
    // for a file that did not load or whose block list is not sound.
    std::vector<std::string> blocks() const;

    // Strict Base64 (standard alphabet, '=' only at the end); false for any
    // other text, leaving `block` unspecified.
    static bool decodeBlock(const std::string& text, std::string& block);

    boost::property_tree::ptree tree;

private:
    // Decodes the block list into `blocks` (only checks it when null); empty
    // when every block in it is sound and a file the update programs has at
    // least one, else why not.
    // The only walk over the block list, so loading and blocks() cannot see
    // different blocks.
    std::string readBlocks(std::vector<std::string>* blocks) const;
    // set() and setSummary(): with `summary`, the block lists' children are
    // checked on the parsed text and dropped before the tree is made.
    void load(std::string text, bool summary);
};

} // namespace kxdirect

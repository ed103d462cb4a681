#pragma once

#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <exception>

namespace kxdirect {

// What went wrong, for the log: always a statically stored text.
using tag_what = boost::error_info<struct tag_what_, const char*>;
// The result code an update reports for this failure.
using tag_exit_code = boost::error_info<struct tag_exit_code_, int>;

// The engine's failures, one kind per area. They carry their details only as
// tags, so a catch site tests for each tag and falls back when it is absent.
struct no_response : virtual boost::exception, virtual std::exception
{
};
struct update_error : virtual boost::exception, virtual std::exception
{
};
struct settings_error : virtual boost::exception, virtual std::exception
{
};
struct file_error : virtual boost::exception, virtual std::exception
{
};

// Result codes of a serial firmware update and of the settings carried over
// it, as the update reports them; the serial update's error table gives the
// text of each.
enum ExitCode : int {
    ExitDone = 0,
    // No reply to the first version ping, or to the settings' ping.
    ExitNoPingReply = 3,
    // A file content kind the procedure does not know, or a device whose
    // type cannot be determined.
    ExitUnknownKind = 20,
    // Communication lost: no reply where one was due, or the link could not
    // be reopened or sped up.
    ExitNoResponse = 26,
    // The file cannot be read or holds no blocks.
    ExitFileError = 29,
    ExitProgramRefused = 31,
    // Boot mode not reached, or a boot loader that cannot take this file.
    ExitNoBootMode = 32,
    // The settings need the device's application running.
    ExitApplicationRequired = 81,
    ExitWrongProduct = 90,
    // The device reports the product id 0xFFFF.
    ExitNoProductId = 91,
    ExitEraseRefused = 92,
    // The device did not come back with the new firmware.
    ExitNotRestarted = 93,
    ExitRetrieveFailed = 94,
    ExitRestoreFailed = 95,
    // After its restart the device runs another version than the file's.
    ExitWrongVersion = 96,
    // Updated from a running boot loader (an earlier update broken off):
    // there were no settings to read, and the device runs on its defaults.
    ExitSettingsNotMigrated = 100,
    ExitOtherError = -1,
};

// To be called inside a catch (...) block at the engine's edge: classifies
// the exception in flight, logs it and returns the result it stands for:
// ExitNoResponse for no_response, the exit-code tag (else ExitOtherError)
// for other engine errors, ExitOtherError for anything else.
int resultOfCurrentException() noexcept;

} // namespace kxdirect

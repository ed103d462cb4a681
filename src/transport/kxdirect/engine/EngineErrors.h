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

// Result code of a device that did not answer at all.
constexpr int NoResponseExitCode = 26;

// To be called inside a catch (...) block at the engine's edge: classifies
// the exception in flight, logs it and returns the result it stands for:
// 26 for no_response, the exit-code tag (else -1) for other engine errors,
// -1 for anything else.
int resultOfCurrentException() noexcept;

} // namespace kxdirect

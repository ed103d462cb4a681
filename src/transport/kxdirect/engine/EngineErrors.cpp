#include "transport/kxdirect/engine/EngineErrors.h"

#include "platform/logcore/KxLog.h"

namespace kxdirect {

int resultOfCurrentException() noexcept
{
    try {
        throw;
    } catch (const no_response&) {
        kxEchoError("No response received (check connection / power supply)");
        return ExitNoResponse;
    } catch (const boost::exception& e) {
        if (const char* const* what = boost::get_error_info<tag_what>(e); what && *what)
            logE("updater", "%s", *what);
        if (const int* code = boost::get_error_info<tag_exit_code>(e))
            return *code;
        return ExitOtherError;
    } catch (const std::exception& e) {
        logE("updater", "%s", e.what());
        return ExitOtherError;
    } catch (...) {
        return ExitOtherError;
    }
}

} // namespace kxdirect

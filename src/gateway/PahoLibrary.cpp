/*
 * Binds the MQTT client library's functions by name at run time and hands out one shared,
 * read-only table of pointers, or null when binding fails.
 */
#include "gateway/PahoLibrary.h"

#include "gateway/GatewayLog.h"
#include "platform/plugins/LibraryFunction.h"

const PahoLibrary* PahoLibrary::get()
{
    // The language runs this initialiser once, even when threads race here. A failure is kept as
    // well: after a null, later calls return null without another try.
    static const PahoLibrary* const loaded = []() -> const PahoLibrary* {
        // Static, so the returned pointer stays valid; a partly filled table is not handed out.
        static PahoLibrary f;
        QString error;
        // By the name the linker would have recorded.
        if (!LibraryFunction::bindAll(TC_PAHO_LIBRARY,
                                      {{"MQTTAsync_create", f.create},
                                       {"MQTTAsync_setCallbacks", f.setCallbacks},
                                       {"MQTTAsync_connect", f.connect},
                                       {"MQTTAsync_isConnected", f.isConnected},
                                       {"MQTTAsync_disconnect", f.disconnect},
                                       {"MQTTAsync_destroy", f.destroy},
                                       {"MQTTAsync_subscribe", f.subscribe},
                                       {"MQTTAsync_unsubscribe", f.unsubscribe},
                                       {"MQTTAsync_send", f.send},
                                       {"MQTTAsync_freeMessage", f.freeMessage},
                                       {"MQTTAsync_free", f.free}},
                                      &error)) {
            qCWarning(lcKxGateway) << "The MQTT client library could not be loaded:" << error;
            return nullptr;
        }
        return &f;
    }();
    return loaded;
}

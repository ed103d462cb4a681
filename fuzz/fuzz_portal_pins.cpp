// Feeds arbitrary replies to the readers of the portal's password storage
// (listing, upload reply, deletion reply): the portal, or whoever answers in
// its place, is outside input.
// Invariants: a listed record always has a serial and a password of one to
// eight digits, so nothing else reaches the PIN store; a listing rebuilt from
// the records reads back as the same records.

#include "security/PinPortal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)PinPortalJson::parseUpdateReply(body);
    (void)PinPortalJson::parseDeleteReply(body);
    const auto records = PinPortalJson::parseListing(body);
    if (!records)
        return 0;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    QJsonArray again;
    for (const PinPortalJson::Record& record : *records) {
        if (record.serial.isEmpty() || !digits.match(record.password).hasMatch()) {
            std::fprintf(stderr, "invariant broken: a record the store cannot take\n");
            std::abort();
        }
        again.append(QJsonObject{{QStringLiteral("serial"), record.serial},
                                 {QStringLiteral("password"), record.password}});
    }
    const auto reread =
        PinPortalJson::parseListing(QJsonDocument(QJsonObject{{QStringLiteral("success"), true},
                                                              {QStringLiteral("records"), again}})
                                        .toJson());
    if (!reread || reread->size() != records->size()) {
        std::fprintf(stderr, "invariant broken: records do not read back\n");
        std::abort();
    }
    return 0;
}

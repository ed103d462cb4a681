// Describes mutated .vup headers as the finder does. Only the header counts:
// the same bytes cut to its size describe the same file. A described file
// names at least one product.

#include "firmware/finders/VupUpdateFinder.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.vup");
    const QVariantMap info = VupUpdateFinder::headerInfo(name, input);
    check(VupUpdateFinder::headerInfo(name, input.left(VupUpdateFinder::HeaderSize)) == info);
    if (!info.isEmpty()) {
        check(!info.value(QStringLiteral("prodIds")).toString().isEmpty());
        check(info.value(QStringLiteral("fileName")).toString() == name);
    }
    return 0;
}

// Loads mutated dictionary files: the input is split at its first zero byte
// into the register file and the item file, both are written to a temporary
// folder and loaded as a fresh dictionary. Every loaded path is then matched
// against a few products and fed one notification through a device
// translator, so broken records show up as crashes here.

#include "registers/translate/KxregDataTranslator.h"
#include "registers/translate/KxregDictionaryLoader.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool write(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    static QTemporaryDir dir;
    Q_UNUSED(installed);
    if (!dir.isValid())
        std::abort();

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray regs = split < 0 ? input : input.left(split);
    const QByteArray items = split < 0 ? QByteArray() : input.mid(split + 1);
    const QString regsFile = dir.filePath(QStringLiteral("kxregs.json"));
    const QString itemsFile = dir.filePath(QStringLiteral("item_list.json"));
    if (!write(regsFile, regs) || !write(itemsFile, items))
        std::abort();

    const KxregDictionary dictionary = KxregDictionaryLoader::load(regsFile, itemsFile);

    KxQItem root;
    for (ushort product : {ushort(0x0000), ushort(0x0141), ushort(0xA042), ushort(0xFFFF)}) {
        KxregDataTranslator translator(dictionary, &root, product);
        for (const KxregDictionary::Path* path : dictionary.paths()) {
            KxregDictionary::Path::AltKxregType alt;
            path->findKxregConversionsForProduct(product, 0, &alt);
        }
        const QByteArray payload = QByteArray::fromHex("0102030405060708");
        const std::vector<ushort>& ids = dictionary.kxregsById().ids();
        for (auto id = ids.cbegin(); id != ids.cend(); id = std::upper_bound(id, ids.cend(), *id)) {
            KxIf::Message m;
            m.registerId = *id;
            m.data = reinterpret_cast<const quint8*>(payload.constData());
            m.length = quint16(payload.size());
            translator.publish(m);
        }
    }
    return 0;
}

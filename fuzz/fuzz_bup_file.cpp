// Loads mutated Bluetooth firmware files: the input's first line is the file
// name, whose extension picks the reader (.bup document or .bin image with
// version and ids in its name), and the rest is the file's content. A load
// replaces all that an earlier one left, so loading the same input again,
// into the same or a fresh file, gives the same model; a .bin image is one
// block holding the content as it is. Then the finder's and the editor's
// questions: the window rule and the narrowing to the blocks. The version
// and id parsers get the content as text too.

#include "firmware/formats/BupFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <algorithm>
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

bool sameBlock(const BupFileBlock& a, const BupFileBlock& b)
{
    return a.minBlVersion == b.minBlVersion && a.maxBlVersion == b.maxBlVersion &&
           a.minAppVersion == b.minAppVersion && a.maxAppVersion == b.maxAppVersion &&
           a.minSdVersion == b.minSdVersion && a.maxSdVersion == b.maxSdVersion &&
           a.prodIds == b.prodIds && a.groupIds == b.groupIds && a.firmware == b.firmware;
}

bool sameModel(const BupFile& a, const BupFile& b)
{
    if (!(a.error() == b.error() && a.fileName() == b.fileName() && a.bupFormat == b.bupFormat &&
          a.minBupVersion == b.minBupVersion && a.appVersion == b.appVersion &&
          a.minBlVersion == b.minBlVersion && a.maxBlVersion == b.maxBlVersion &&
          a.minAppVersion == b.minAppVersion && a.maxAppVersion == b.maxAppVersion &&
          a.minSdVersion == b.minSdVersion && a.maxSdVersion == b.maxSdVersion &&
          a.prodIds == b.prodIds && a.groupIds == b.groupIds &&
          a.blocks().size() == b.blocks().size()))
        return false;
    for (qsizetype i = 0; i < a.blocks().size(); ++i)
        if (!sameBlock(*a.blocks().at(i), *b.blocks().at(i)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QString name = QString::fromUtf8(input.left(std::max<qsizetype>(newline, 0)));
    const QByteArray content = newline < 0 ? input : input.mid(newline + 1);

    const QString text = QString::fromUtf8(content);
    BupVersion3::parseVersion(text).str();
    BupVersion2::parseVersion(text).str();
    BupFileBlock::toList(text);

    BupFile file;
    file.fromData(name, content);
    BupFile fresh;
    fresh.fromData(name, content);
    check(sameModel(file, fresh));
    file.fromData(name, content);
    check(sameModel(file, fresh));
    if (file.error() != BupFile::NoError)
        return 0;

    check(file.fileName() == name);
    if (name.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        check(file.blocks().size() == 1 && file.blocks().first()->firmware == content);

    const BupVersion3 apps[] = {BupVersion3(), BupVersion3::fromDevice(0x0412),
                                BupVersion3::fromDevice(0x010200), file.appVersion};
    const BupVersion2 sds[] = {BupVersion2(), BupVersion2::parseVersion(QStringLiteral("6.10"))};
    const quint16 ids[] = {0xFFFF, 0xA042, file.prodIds.value(0), file.groupIds.value(0)};
    const auto ask = [&](const auto& h) {
        for (const BupVersion3 app : apps)
            for (const BupVersion2 sd : sds)
                for (const quint16 id : ids)
                    BupFile::matches(app, app, sd, id, id, h.minAppVersion, h.maxAppVersion,
                                     h.minBlVersion, h.maxBlVersion, h.minSdVersion, h.maxSdVersion,
                                     h.prodIds, h.groupIds);
    };
    ask(file);
    for (const BupFileBlock* block : file.blocks())
        ask(*block);
    file.adjust();
    ask(file);
    BupFile::toString(file.prodIds);
    file.appVersionText();
    file.minSdVersionText();
    return 0;
}

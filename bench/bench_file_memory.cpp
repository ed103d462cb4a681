// The peak memory of reading a big firmware file or settings file, beside the
// file's size: each reader runs once in a forked child, whose peak resident
// size, less that of a child that reads nothing, is set over the bytes of the
// file (the "ratio"). No timing; the figures are printed.
//
//   bench_file_memory [--size-mb=N]   the image size (default 16 MiB)

#include "bench/ChildPeak.h"
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/VupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/formats/BupFile.h"
#include "firmware/formats/XupFile.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "kxbusupdater/VffFile.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "settings/SettingsFile.h"
#include "transport/kxdirect/engine/MemBufferStream.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A chunk of the image: bytes that change along it, so nothing compresses.
QByteArray imageChunk(qint64 offset, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        const qint64 at = offset + i;
        bytes[i] = char((at * 7 + at / 251 + (at >> 13)) & 0xFF);
    }
    return bytes;
}

// Writes `image` bytes as base64 in pieces of `piece` bytes, each wrapped in
// `open` and `close`, without holding the image.
bool writeImage(QFile& out, qint64 image, int piece, const QByteArray& open,
                const QByteArray& close)
{
    for (qint64 at = 0; at < image; at += piece) {
        const int n = int(std::min<qint64>(piece, image - at));
        if (out.write(open + imageChunk(at, n).toBase64() + close) < 0)
            return false;
    }
    return true;
}

// Writes a file through `body`; false when any write failed.
bool writeFile(const QString& path, const std::function<bool(QFile&)>& body)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && body(out) && out.error() == QFile::NoError;
}

bool writeXup(const QString& path, qint64 image)
{
    return writeFile(path, [image](QFile& out) {
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xup format=\"01.00.00\">\n"
                  "  <minUpdVersion>01.00.00</minUpdVersion>\n  <fwVersion>03.65.FF</fwVersion>\n"
                  "  <productId>0xA042</productId>\n  <blob instance=\"0\">\n"
                  "    <fwVersion>03.65.FF</fwVersion>\n    <blockLength>64</blockLength>\n"
                  "    <firmware>");
        // One text of the whole image, as the format has it; pieces of a
        // multiple of 3 bytes keep the base64 in one run.
        const bool written = writeImage(out, image, 3 * 65536, QByteArray(), QByteArray());
        out.write("</firmware>\n  </blob>\n</xup>\n");
        return written;
    });
}

bool writeBup(const QString& path, qint64 image)
{
    return writeFile(path, [image](QFile& out) {
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<bup bupVersion=\"1.0.0\" minBupVersion=\"1.0.0\">\n"
                  " <appVersion>3.2.0</appVersion>\n <productId>0xA042</productId>\n <block>\n");
        const bool written =
            writeImage(out, image, BupFile::FirmwarePieceBytes, "  <firmware>", "</firmware>\n");
        out.write(" </block>\n</bup>\n");
        return written;
    });
}

// A .dup of blocks as the shipped files have them: two address bytes and
// 128 data bytes each, in Base64.
bool writeDup(const QString& path, qint64 image)
{
    return writeFile(path, [image](QFile& out) {
        out.write("<?xml version=\"1.0\"?>\n<zcm><model><description>Solar charger</description>"
                  "<id>0xA053</id></model><firmware><id>16741</id><content>1</content></firmware>\n"
                  "<app>\n");
        constexpr int data = 128;
        for (qint64 at = 0; at < image; at += data) {
            QByteArray block = imageChunk(at, data + 2);
            const quint16 address = quint16((at / data * data) % 0xFF00);
            block[0] = char(address & 0xFF);
            block[1] = char(address >> 8);
            if (out.write("<block>" + block.toBase64() + "</block>\n") < 0)
                return false;
        }
        out.write("</app></zcm>\n");
        return true;
    });
}

// One .vff line: its length, its payload (raised by the scramble offset plus
// its place when `scrambled`) and the sum of the plain payload.
QByteArray vffLine(const QByteArray& payload, bool scrambled)
{
    QByteArray stored = payload;
    if (scrambled)
        for (int i = 0; i < stored.size(); ++i)
            stored[i] = char(quint8(stored[i]) + quint8(VffFile::ScrambleOffset + i));
    quint8 sum = 0;
    for (const char c : payload)
        sum = quint8(sum + quint8(c));
    QByteArray out;
    out.append(char(stored.size() & 0xFF)).append(char(stored.size() >> 8));
    return out + stored + char(sum);
}

// A .vff of one main code part for the bus interface, its image in code
// lines of the longest size a write takes. The part checksum stands before
// the lines it sums, so they are written twice: summed first, then stored.
bool writeVff(const QString& path, qint64 image)
{
    return writeFile(path, [image](QFile& out) {
        constexpr int code = VffFile::MaxCodeLineSize;
        const qint64 lines = (image + code - 1) / code;
        const QByteArray header = VffFile::Magic;
        QByteArray body;
        body.append(char(header.size())).append(header);
        quint8 headerSum = 0;
        for (const char c : header)
            headerSum = quint8(headerSum + quint8(c));
        body.append(char(headerSum)).append(char(6)).append(char(0));
        QByteArray lead = vffLine("Part=Main,ConnectInfo=aJD3,Version=1170210,Device=JD3 "
                                  "interface,UsedKey=1,Nonce=A1B2C3D4,CL=" +
                                      QByteArray::number(lines),
                                  true);
        lead += vffLine(QByteArray(33, '\x01'), true);
        const auto codeLine = [image](qint64 n) {
            return vffLine(imageChunk(n * code, int(std::min<qint64>(code, image - n * code))),
                           false);
        };
        quint32 sum = 0;
        for (const char c : body + lead)
            sum += quint8(c);
        for (qint64 n = 0; n < lines; ++n)
            for (const char c : codeLine(n))
                sum += quint8(c);
        for (int i = 0; i < 4; ++i)
            body.append(char((sum >> (8 * i)) & 0xFF));
        if (out.write(body + lead) < 0)
            return false;
        for (qint64 n = 0; n < lines; ++n)
            if (out.write(codeLine(n)) < 0)
                return false;
        return true;
    });
}

// A .vup: its 16-byte header (magic, header size, product, version), then
// the image as it is sent.
bool writeVup(const QString& path, qint64 image)
{
    return writeFile(path, [image](QFile& out) {
        out.write(QByteArray::fromHex("66991000 42A00000 65030000 00000000"));
        for (qint64 at = 0; at < image; at += 65536)
            if (out.write(imageChunk(at, int(std::min<qint64>(65536, image - at)))) < 0)
                return false;
        return true;
    });
}

// A settings file of `bytes` or so: many settings of a bus system.
bool writeSettings(const QString& path, qint64 bytes)
{
    return writeFile(path, [bytes](QFile& out) {
        out.write(R"({"appname": "TamseloConnect", "productid": ["0xA042"], "appversion": "v6.51",
            "structureversion": 1, "minfwversion": "0x100FF", "data": {)");
        for (int n = 0; out.size() < bytes; ++n)
            out.write(QByteArrayLiteral("\"/Devices/") + QByteArray::number(n / 64) +
                      "/Settings/Value" + QByteArray::number(n % 64) +
                      "\": " + QByteArray::number(n * 0.25) + ",\n");
        out.write("\"/FirmwareVersion\": 69887}}\n");
        return true;
    });
}

// A settings file of `bytes` or so as a device with a long history saves
// it: a few hundred settings and its trends as extended data.
bool writeTrendedSettings(const QString& path, qint64 bytes)
{
    return writeFile(path, [bytes](QFile& out) {
        out.write(R"({"appname": "TamseloConnect", "productid": ["0xA042"], "appversion": "v6.51",
            "structureversion": 1, "minfwversion": "0x100FF", "data": {)");
        for (int n = 0; n < 300; ++n)
            out.write(QByteArrayLiteral("\"/Settings/Value") + QByteArray::number(n) +
                      "\": " + QByteArray::number(n * 0.25) + ",\n");
        out.write("\"/FirmwareVersion\": 69887},\n\"extendedData\": {\"trends\": [");
        for (qint64 n = 0; out.size() < bytes; ++n)
            out.write((n ? ",\n[" : "[") + QByteArray::number(1767225600 + n * 60) + ", " +
                      QByteArray::number(12.0 + double(n % 500) / 100.0) + ", " +
                      QByteArray::number(double(n % 1000) / 10.0) + "]");
        out.write("]}}\n");
        return true;
    });
}

// Said from the child when its reader refused the file, as its figure then
// measures no read.
void checkTaken(bool taken, const char* name)
{
    if (!taken)
        std::fprintf(stderr, "the reader refused the %s file\n", name);
}

void report(const char* name, const QString& path, long base, const std::function<void()>& work)
{
    const long kib = childPeakKiB(work);
    const double file = double(QFileInfo(path).size());
    const double peak = kib < 0 || base < 0 ? -1.0 : double(kib - base) * 1024.0;
    std::printf("  %-34s file %8.2f MB  peak %8.2f MB  ratio %5.2f\n", name, file / 1e6, peak / 1e6,
                file > 0 && peak >= 0 ? peak / file : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(&quiet);
    qint64 imageMiB = 16;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size-mb=", 10) == 0)
            imageMiB = std::max(1, std::atoi(argv[i] + 10));
    }
    const qint64 image = imageMiB << 20;
    QTemporaryDir dir;
    const QString xup = dir.filePath(QStringLiteral("big.xup"));
    const QString bup = dir.filePath(QStringLiteral("big.bup"));
    const QString dup = dir.filePath(QStringLiteral("big.dup"));
    const QString vff = dir.filePath(QStringLiteral("big.vff"));
    const QString vup = dir.filePath(QStringLiteral("big.vup"));
    // A station's file says its product and version by its name alone; its
    // content is the image the station takes.
    const QString evcs = dir.filePath(QStringLiteral("evcs_v3.10_C024.evcsup"));
    const QString settings = dir.filePath(QStringLiteral("big.vozo"));
    const QString trended = dir.filePath(QStringLiteral("trends.vozo"));
    if (!dir.isValid() || !writeXup(xup, image) || !writeBup(bup, image) || !writeDup(dup, image) ||
        !writeVff(vff, image) || !writeVup(vup, image) || !writeVup(evcs, image) ||
        !writeSettings(settings, image * 3) || !writeTrendedSettings(trended, image * 3)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    malloc_trim(0);
    const long base = childPeakKiB([] {});

    std::printf("peak memory beside the file (image %lld MiB):\n", imageMiB);
    report(".xup read from disk", xup, base, [&] {
        XupFile file;
        file.fromFile(xup.toStdString());
    });
    report(".xup read by the finder", xup, base, [&] {
        XupUpdateFinder_Qt finder;
        finder.firmwareInfo(xup);
    });
    report(".xup update content (held + read)", xup, base, [&] {
        std::vector<quint8> content(std::size_t(QFileInfo(xup).size()));
        {
            std::ifstream in(xup.toStdString(), std::ios::binary);
            in.read(reinterpret_cast<char*>(content.data()), std::streamsize(content.size()));
        }
        const char* begin = reinterpret_cast<const char*>(content.data());
        MemBufferStream stream(begin, begin + content.size());
        XupFile file;
        file.fromStream(stream);
    });
    report(".bup read from disk", bup, base, [&] {
        BupFile file;
        file.fromFile(bup);
    });
    report(".dup read by the finder", dup, base, [&] {
        DupUpdateFinder finder;
        finder.firmwareInfo(dup);
    });
    report(".vff read by the finder", vff, base, [&] {
        VffUpdateFinder finder;
        checkTaken(finder.firmwareInfo(vff).contains(QStringLiteral("appVersion")), ".vff");
    });
    // The updater reads and checks every file whole before it sends a byte;
    // with no port to open, it stops at the first frame it cannot send.
    report(".vff read by the bus updater", vff, base, [&] {
        KxbusUpdater& updater = KxbusUpdater::instance();
        updater.startUpdate(dir.filePath(QStringLiteral("no-port")), {vff});
        checkTaken(updater.isBusy(), ".vff");
    });
    report(".vup read by the finder", vup, base, [&] {
        VupUpdateFinder finder;
        checkTaken(finder.firmwareInfo(vup).contains(QStringLiteral("appVersion")), ".vup");
    });
    report(".evcsup read by the finder", evcs, base, [&] {
        EvcsUpdateFinder finder;
        checkTaken(finder.firmwareInfo(evcs).contains(QStringLiteral("appVersion")), ".evcsup");
    });
    // What the station's update holds to upload.
    report(".evcsup update content", evcs, base, [&] {
        EvcsUpdateFinder finder;
        checkTaken(finder.readFile(evcs).size() == QFileInfo(evcs).size(), ".evcsup");
    });
    report("settings file read", settings, base, [&] {
        SettingsFile file(settings);
        file.readFile();
    });
    // Written back packed, as a save writes it: the peak of reading and
    // writing, beside the read alone above.
    report("settings file read and saved", settings, base, [&] {
        SettingsFile file(settings);
        file.readFile();
        file.filePath = settings + QStringLiteral(".saved");
        file.saveFile();
    });
    report("settings file with trends read", trended, base, [&] {
        SettingsFile file(trended);
        file.readFile();
    });
    return 0;
}

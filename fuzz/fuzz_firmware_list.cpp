// Feeds arbitrary answers to the readers of the portal's firmware list and
// release notes and reads every entry of a list as the firmware library does.
// The portal, or whoever answers in its place, is outside input, and an
// entry names files, folders and a download address here.
// Invariants: a list comes only with success; a kept entry has a plain md5,
// one file name with a plain extension, a product and an https address (http
// only from the test host), so its download's temporary name stays a single
// file name.

#include "firmware/library/FirmwareFeedEntry.h"
#include "firmware/library/FirmwareRequest.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::quiet();
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const FirmwareRequest::ListReply notes =
        FirmwareRequest::readList(answer, QStringLiteral("changelogs"));
    const FirmwareRequest::ListReply reply =
        FirmwareRequest::readList(answer, QStringLiteral("firmwares"));
    fuzzkit::check(notes.result == reply.result, "the answer's verdict does not hang on the key");
    if (reply.result != FirmwareRequest::ListReply::List) {
        fuzzkit::check(reply.list.isEmpty() && !reply.hasList, "no list without success");
        return 0;
    }
    static const QRegularExpression md5(QStringLiteral("^[0-9a-f]{32}$"));
    static const QString testHost = QStringLiteral("127.0.0.1");
    for (const QJsonValue& value : reply.list) {
        const QJsonObject entry = value.toObject();
        (void)FirmwareFeedEntry::productId(entry);
        const std::optional<FileMetadata> read = FirmwareFeedEntry::read(entry, testHost);
        if (!read)
            continue;
        fuzzkit::check(md5.match(read->md5).hasMatch(), "a plain md5");
        fuzzkit::check(!read->productIds.isEmpty(), "a product");
        fuzzkit::check(!read->originalName.contains(QLatin1Char('/')) &&
                           !read->originalName.contains(QLatin1Char('\\')) &&
                           read->originalName != QLatin1String(".."),
                       "one file name");
        const QString temporary = read->md5 + QLatin1Char('.') + read->extension;
        fuzzkit::check(!temporary.contains(QLatin1Char('/')) &&
                           !temporary.contains(QLatin1Char('\\')) && !temporary.contains(QChar(0)),
                       "the download's temporary name stays one file name");
        const QUrl url(read->originPath);
        fuzzkit::check(url.scheme() == QLatin1String("https") ||
                           (url.scheme() == QLatin1String("http") && url.host() == testHost),
                       "an https address, http only from the test host");
    }
    return 0;
}

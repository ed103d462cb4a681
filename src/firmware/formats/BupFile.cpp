#include "firmware/formats/BupFile.h"

#include "platform/logcore/KxLog.h"
#include "platform/wholefile/WholeFile.h"
#include "transport/KxRegisterIds.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMetaEnum>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

namespace {

constexpr const char* BupModule = "BUPFIL";

// An id in C notation; nullopt-like false when it is no number or does not
// fit 32 bits.
bool readId(const QString& text, quint16& id)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    if (!ok || value > 0xFFFFFFFFULL)
        return false;
    id = quint16(value);
    return true;
}

// The document reader takes longer for each level the file nests, so a
// deeply nested file would hold the reading thread for minutes; it stops at
// the first level too deep. Read from the device in pieces, as the file is.
bool nestsTooDeep(QIODevice& device)
{
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kxdirect::MaxXmlDepth)
            return true;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

QString idText(quint16 id)
{
    return QString::asprintf("0x%04X", unsigned(id));
}

// Calls f(name, bound) for the six window bounds of a file or a block, by
// their element names.
template <typename Holder, typename F> void forEachWindow(Holder& h, F f)
{
    f("minBlVersion", h.minBlVersion);
    f("maxBlVersion", h.maxBlVersion);
    f("minAppVersion", h.minAppVersion);
    f("maxAppVersion", h.maxAppVersion);
    f("minSdVersion", h.minSdVersion);
    f("maxSdVersion", h.maxSdVersion);
}

// What the file or a block says of itself: the text of the first child
// element of each version name, and the ids of every id element, as the
// document reader gives an element's text (its descendants' text joined).
struct Fields
{
    QHash<QString, QString> versions;
    BupIds prodIds, groupIds;

    // Takes the child element the reader stands on, to its end.
    void take(QXmlStreamReader& xml)
    {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        quint16 id = 0;
        if (name == QLatin1String("productId") || name == QLatin1String("groupId")) {
            if (readId(text, id))
                (name == QLatin1String("productId") ? prodIds : groupIds).append(id);
        } else if (!versions.contains(name)) {
            versions.insert(name, text);
        }
    }
    template <typename V> void version(const char* name, V& out) const
    {
        const auto it = versions.constFind(QString::fromLatin1(name));
        if (it != versions.cend())
            out = V::parseVersion(*it);
    }
};

template <typename Holder> void readWindows(const Fields& fields, Holder& h)
{
    forEachWindow(h, [&fields](const char* name, auto& bound) { fields.version(name, bound); });
}

// The names whose text a file or block keeps: the versions it is read for.
bool isVersionName(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("appVersion"),    QStringLiteral("minBlVersion"),
        QStringLiteral("maxBlVersion"),  QStringLiteral("minAppVersion"),
        QStringLiteral("maxAppVersion"), QStringLiteral("minSdVersion"),
        QStringLiteral("maxSdVersion")};
    return names.contains(name);
}

template <typename V> void writeVersion(QXmlStreamWriter& xml, const char* name, V version)
{
    if (version.isSet())
        xml.writeTextElement(QString::fromLatin1(name), version.str());
}

// The windows and ids as the reader looks them up, for the file and for
// each block.
template <typename Holder> void writeWindowsAndIds(QXmlStreamWriter& xml, const Holder& h)
{
    forEachWindow(h, [&xml](const char* name, auto bound) { writeVersion(xml, name, bound); });
    for (const quint16 id : h.prodIds)
        xml.writeTextElement(QStringLiteral("productId"), idText(id));
    for (const quint16 id : h.groupIds)
        xml.writeTextElement(QStringLiteral("groupId"), idText(id));
}

// The blocks' common bound: unset when any block leaves it unset, else the
// smallest (minimum) or largest (maximum) of theirs.
template <typename V>
V blocksBound(const QList<BupFileBlock*>& blocks, V BupFileBlock::*bound, bool minimum)
{
    V result = blocks.first()->*bound;
    for (const BupFileBlock* block : blocks) {
        const V v = block->*bound;
        if (!v.isSet())
            return V{};
        if (minimum ? v < result : result < v)
            result = v;
    }
    return result;
}

// The file's bound narrowed by the blocks': a window only ever shrinks.
template <typename V> V narrowed(V file, V blocks, bool minimum)
{
    if (!blocks.isSet())
        return file;
    if (!file.isSet())
        return blocks;
    if (minimum)
        return file < blocks ? blocks : file;
    return blocks < file ? blocks : file;
}

} // namespace

template <typename T, int Parts, int Digits>
BupVersion<T, Parts, Digits> BupVersion<T, Parts, Digits>::parseVersion(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(QLatin1Char('.'));
    while (parts.size() < Parts)
        parts.append(QStringLiteral("0"));
    quint64 value = 0;
    for (const QString& part : parts) {
        bool ok = false;
        uint n = part.toUInt(&ok, 16);
        if (!ok || n > 0xFFFF)
            n = 0;
        value = (value << 8) | (n & 0xFF);
    }
    const int width = Parts == 3 ? 32 : 16;
    return {T(value & ((quint64(1) << width) - 1))};
}

template <typename T, int Parts, int Digits> QString BupVersion<T, Parts, Digits>::str() const
{
    if (!isSet())
        return {};
    QString s = QString::number((quint64(value) >> (8 * (Parts - 1))) & 0xFF, 16).toUpper();
    for (int i = Parts - 2; i >= 0; --i)
        s += QLatin1Char('.') +
             QStringLiteral("%1")
                 .arg((quint64(value) >> (8 * i)) & 0xFF, Digits, 16, QLatin1Char('0'))
                 .toUpper();
    return s;
}

template <typename T, int Parts, int Digits>
BupVersion<T, Parts, Digits> BupVersion<T, Parts, Digits>::fromDevice(quint32 number)
{
    if ((number & 0xFF0000) == 0)
        return {T((number << 8) & 0xFFFFFF)};
    return {T(number & 0xFFFFFF)};
}

template struct BupVersion<unsigned int, 3, 2>;
template struct BupVersion<unsigned short, 2, 2>;

BupIds BupFileBlock::toList(const QString& text, bool* ok)
{
    BupIds ids;
    bool all = true;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        quint16 id = 0;
        if (!readId(part, id)) {
            id = 0;
            all = false;
        }
        ids.append(id);
    }
    if (ok)
        *ok = all;
    return ids;
}

BupFile::BupFile(QObject* parent) : QObject(parent)
{
    bupFormat.value = FormatVersion;
}

QString BupFile::errorName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Error>().valueToKey(mError));
}

void BupFile::setError(Error error)
{
    if (error == mError)
        return;
    mError = error;
    emit errorChanged(error);
}

void BupFile::setFileName(const QString& name)
{
    mFileName = name;
    emit fileNameChanged();
}

void BupFile::emitWindowsChanged()
{
    emit minBlVersionChanged();
    emit maxBlVersionChanged();
    emit minAppVersionChanged();
    emit maxAppVersionChanged();
    emit minSdVersionChanged();
    emit maxSdVersionChanged();
}

void BupFile::clearAll()
{
    const bool hadBlocks = !mBlocks.isEmpty();
    qDeleteAll(mBlocks);
    mBlocks.clear();
    bupFormat.value = FormatVersion;
    minBupVersion = appVersion = minBlVersion = maxBlVersion = minAppVersion = maxAppVersion = {};
    minSdVersion = maxSdVersion = {};
    prodIds.clear();
    groupIds.clear();
    mFileName.clear();
    setError(NotLoaded);
    emit appVersionChanged();
    emitWindowsChanged();
    emit prodIdsChanged();
    emit groupIdsChanged();
    emit fileNameChanged();
    if (hadBlocks)
        emit blocksChanged();
}

void BupFile::fromBupData(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    readBup(buffer);
}

void BupFile::readBup(QIODevice& device)
{
    clearAll();
    // Read as it streams in: the image is decoded piece by piece and the
    // document is never held whole, in any form.
    if (nestsTooDeep(device) || !device.seek(0)) {
        setError(XmlError);
        return;
    }
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    Fields file;
    QList<BupFileBlock*> blocks;
    bool isBup = false;
    QString bupVersion, minVersion;
    bool hasBupVersion = false, hasMinVersion = false;
    if (xml.readNextStartElement() && xml.name() == QLatin1String("bup")) {
        isBup = true;
        const QXmlStreamAttributes attributes = xml.attributes();
        hasBupVersion = attributes.hasAttribute(QStringLiteral("bupVersion"));
        hasMinVersion = attributes.hasAttribute(QStringLiteral("minBupVersion"));
        bupVersion = attributes.value(QStringLiteral("bupVersion")).toString();
        minVersion = attributes.value(QStringLiteral("minBupVersion")).toString();
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("block")) {
                if (isVersionName(xml.name()) || xml.name() == QLatin1String("productId") ||
                    xml.name() == QLatin1String("groupId"))
                    file.take(xml);
                else
                    xml.skipCurrentElement();
                continue;
            }
            auto* block = new BupFileBlock(this);
            blocks.append(block);
            Fields fields;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("firmware"))
                    block->firmware += QByteArray::fromBase64(
                        xml.readElementText(QXmlStreamReader::IncludeChildElements).toLatin1());
                else if (isVersionName(xml.name()) || xml.name() == QLatin1String("productId") ||
                         xml.name() == QLatin1String("groupId"))
                    fields.take(xml);
                else
                    xml.skipCurrentElement();
            }
            block->prodIds = fields.prodIds;
            block->groupIds = fields.groupIds;
            readWindows(fields, *block);
        }
    }
    // The rest of the document must be sound too, as a document reader
    // would have it.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        qDeleteAll(blocks);
        setError(XmlError);
        return;
    }
    if (!isBup || !hasBupVersion) {
        qDeleteAll(blocks);
        setError(FormatError);
        return;
    }
    bupFormat = BupVersion3::parseVersion(bupVersion);
    if (bupFormat.value > FormatVersion) {
        qDeleteAll(blocks);
        setError(UnknownFormat);
        return;
    }
    if (!hasMinVersion) {
        qDeleteAll(blocks);
        setError(FormatError);
        return;
    }
    minBupVersion = BupVersion3::parseVersion(minVersion);
    file.version("appVersion", appVersion);
    readWindows(file, *this);
    prodIds = file.prodIds;
    groupIds = file.groupIds;
    mBlocks = blocks;
    emit appVersionChanged();
    emitWindowsChanged();
    emit prodIdsChanged();
    emit groupIdsChanged();
    emit blocksChanged();
    setError(NoError);
}

void BupFile::loadLegacy(const QString& baseName, const QByteArray& content)
{
    BupVersion3 version;
    BupIds products, groups;
    for (const QString& part : baseName.split(QLatin1Char('.'))) {
        const QChar first = part.isEmpty() ? QChar() : part.at(0).toLower();
        quint16 id = 0;
        if (first == QLatin1Char('v'))
            version = BupVersion3::parseVersion(part.mid(1).replace(QLatin1Char('_'), '.'));
        else if (first == QLatin1Char('p') && readId(part.mid(1), id))
            products.append(id);
        else if (first == QLatin1Char('g') && readId(part.mid(1), id))
            groups.append(id);
    }
    clearAll();
    auto* block = new BupFileBlock(this);
    block->firmware = content;
    mBlocks.append(block);
    bupFormat.value = 0;
    appVersion = version;
    prodIds = products;
    groupIds = groups;
    emit blocksChanged();
    emit appVersionChanged();
    emit prodIdsChanged();
    emit groupIdsChanged();
    setError(NoError);
}

void BupFile::fromFile(const QString& fileName)
{
    logI(BupModule, "Openening file %s", fileName.toLocal8Bit().constData());
    const auto refuse = [this, &fileName](bool tooLarge) {
        if (tooLarge)
            logE(BupModule, "File %s is larger than %d MiB, not read",
                 fileName.toLocal8Bit().constData(), int(MaxFileBytes >> 20));
        else
            logE(BupModule, "Error opening file %s", fileName.toLocal8Bit().constData());
        clearAll();
        setError(ReadError);
    };
    // Sized before it is opened too: a compressed resource is unpacked whole
    // as it opens.
    if (QFileInfo(fileName).size() > MaxFileBytes)
        return refuse(true);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(false);
    if (file.size() > MaxFileBytes)
        return refuse(true);
    if (fileName.endsWith(QLatin1String(".bup"), Qt::CaseInsensitive) && file.size() > 0) {
        readBup(file);
        setFileName(fileName);
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    fromData(fileName, content);
}

void BupFile::fromData(const QString& fileName, const QByteArray& content)
{
    if (content.isEmpty()) {
        logE(BupModule, "readAll returned 0");
        clearAll();
        setError(FormatError);
        return;
    }
    if (fileName.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) {
        // The dots of the name separate its parts: only the last extension goes.
        const QFileInfo info(fileName);
        const QString base = info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')));
        loadLegacy(base, content);
        setFileName(fileName);
        return;
    }
    if (fileName.endsWith(QLatin1String(".bup"), Qt::CaseInsensitive)) {
        fromBupData(content);
        setFileName(fileName);
        return;
    }
    clearAll();
    setError(WrongFileExtension);
}

bool BupFile::matches(BupVersion3 app, BupVersion3 bl, BupVersion2 sd, quint16 productId,
                      quint16 groupId, BupVersion3 minApp, BupVersion3 maxApp, BupVersion3 minBl,
                      BupVersion3 maxBl, BupVersion2 minSd, BupVersion2 maxSd,
                      const BupIds& productIds, const BupIds& groupIdList)
{
    if (minBl.isSet() && (!bl.isSet() || bl < minBl))
        return false;
    if (maxBl.isSet() && (!bl.isSet() || !(bl < maxBl)))
        return false;
    if (minApp.isSet() && (!app.isSet() || app < minApp))
        return false;
    if (maxApp.isSet() && app.isSet() && !(app < maxApp))
        return false;
    if (minSd.isSet() && (!sd.isSet() || sd < minSd))
        return false;
    if (maxSd.isSet() && !(sd < maxSd))
        return false;
    if (!productIds.isEmpty() &&
        (productId == KxReg::UnknownProductId || !productIds.contains(productId)))
        return false;
    if (!groupIdList.isEmpty() && (groupId == 0xFFFF || !groupIdList.contains(groupId)))
        return false;
    return true;
}

QString BupFile::toString(const BupIds& ids)
{
    QStringList texts;
    for (const quint16 id : ids)
        texts.append(idText(id));
    return texts.join(QLatin1Char(','));
}

void BupFile::mergeLists(BupIds& into, const BupIds& from)
{
    for (const quint16 id : from)
        if (!into.contains(id))
            into.append(id);
}

void BupFile::saveFile(const QString& fileName)
{
    if (!fileName.endsWith(QLatin1String(".bup"), Qt::CaseInsensitive)) {
        setError(WrongFileExtension);
        return;
    }
    // Written aside and renamed over the old file at the end, so a failed
    // save leaves the previous file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(WriteError);
        return;
    }
    bupFormat.value = FormatVersion;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("bup"));
    xml.writeAttribute(QStringLiteral("bupVersion"), bupFormat.str());
    xml.writeAttribute(QStringLiteral("minBupVersion"), minBupVersion.str());
    writeVersion(xml, "appVersion", appVersion);
    writeWindowsAndIds(xml, *this);
    for (const BupFileBlock* block : std::as_const(mBlocks)) {
        xml.writeStartElement(QStringLiteral("block"));
        writeWindowsAndIds(xml, *block);
        for (qsizetype at = 0; at < block->firmware.size(); at += FirmwarePieceBytes)
            xml.writeTextElement(
                QStringLiteral("firmware"),
                QString::fromLatin1(block->firmware.mid(at, FirmwarePieceBytes).toBase64()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !wholefile::commit(file)) {
        setError(WriteError);
        return;
    }
    fromFile(fileName);
}

void BupFile::adjust()
{
    if (mBlocks.isEmpty())
        return;
    const auto narrow = [this](auto& fileBound, auto blockBound, bool minimum, auto changed) {
        const auto result = narrowed(fileBound, blocksBound(mBlocks, blockBound, minimum), minimum);
        if (result == fileBound)
            return;
        fileBound = result;
        emit(this->*changed)();
    };
    narrow(minAppVersion, &BupFileBlock::minAppVersion, true, &BupFile::minAppVersionChanged);
    narrow(maxAppVersion, &BupFileBlock::maxAppVersion, false, &BupFile::maxAppVersionChanged);
    narrow(minBlVersion, &BupFileBlock::minBlVersion, true, &BupFile::minBlVersionChanged);
    narrow(maxBlVersion, &BupFileBlock::maxBlVersion, false, &BupFile::maxBlVersionChanged);
    narrow(minSdVersion, &BupFileBlock::minSdVersion, true, &BupFile::minSdVersionChanged);
    narrow(maxSdVersion, &BupFileBlock::maxSdVersion, false, &BupFile::maxSdVersionChanged);

    const auto complete = [this](BupIds& fileIds, BupIds BupFileBlock::*blockIds,
                                 void (BupFile::*changed)()) {
        BupIds merged;
        for (const BupFileBlock* block : std::as_const(mBlocks))
            mergeLists(merged, block->*blockIds);
        mergeLists(merged, fileIds);
        if (merged == fileIds)
            return;
        fileIds = merged;
        emit(this->*changed)();
    };
    complete(prodIds, &BupFileBlock::prodIds, &BupFile::prodIdsChanged);
    complete(groupIds, &BupFileBlock::groupIds, &BupFile::groupIdsChanged);
}

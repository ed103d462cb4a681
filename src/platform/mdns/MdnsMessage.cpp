/*
 * Translates between the bytes of one datagram and a Message. Decoding moves a single Reader
 * through the packet from front to back: header, questions, then records. The first field that
 * does not fit ends it, and false passes straight up to the caller. Encoding appends the same
 * layout to one Writer buffer, which also remembers where names were written so later ones can
 * point back. Numbers are big-endian both ways.
 */
#include "platform/mdns/MdnsMessage.h"

#include <QtCore/QHash>
#include <QtCore/QtEndian>

namespace QMdnsEngine {

const QByteArray MdnsBrowseType = QByteArrayLiteral("_services._dns-sd._udp.local.");

namespace {

constexpr quint16 kFlagResponse = 0x8000;
constexpr quint16 kFlagTruncated = 0x0200;
constexpr quint16 kClassIn = 1;
constexpr quint16 kClassTopBit = 0x8000; // cache flush in records, QU in questions
constexpr int kMaxNameLength = 255;
// A pointer has 14 bits for its offset, the top two of its 16 being the mark.
constexpr int kMaxPointerOffset = 0x3FFF;

// A cursor over the packet. It keeps a reference, so the packet must outlive it. A read that fails
// leaves the offset where it was.
class Reader
{
public:
    explicit Reader(const QByteArray& packet) : mData(packet) {}

    int offset() const { return mOffset; }
    bool u8(quint8* v)
    {
        if (mOffset + 1 > mData.size())
            return false;
        *v = quint8(mData[mOffset++]);
        return true;
    }
    bool u16(quint16* v)
    {
        if (mOffset + 2 > mData.size())
            return false;
        *v = qFromBigEndian<quint16>(mData.constData() + mOffset);
        mOffset += 2;
        return true;
    }
    bool u32(quint32* v)
    {
        if (mOffset + 4 > mData.size())
            return false;
        *v = qFromBigEndian<quint32>(mData.constData() + mOffset);
        mOffset += 4;
        return true;
    }
    bool bytes(int count, QByteArray* out)
    {
        if (count < 0 || mOffset + count > mData.size())
            return false;
        *out = mData.mid(mOffset, count);
        mOffset += count;
        return true;
    }
    bool skip(int count)
    {
        // A negative count would move the cursor backwards.
        if (count < 0 || mOffset + count > mData.size())
            return false;
        mOffset += count;
        return true;
    }

    // Each pointer must lead before the start of the run of labels that held
    // it, so the offsets visited only ever shrink and a loop ends at once.
    bool name(QByteArray* out)
    {
        out->clear();
        int pos = mOffset;
        int runStart = pos;
        // Where reading goes on after the name: just behind the first pointer met, since later
        // pointers lie elsewhere in the packet. It stays -1 while no pointer was followed.
        int resume = -1;
        for (;;) {
            if (pos >= mData.size())
                return false;
            const quint8 length = quint8(mData[pos]);
            // Both top bits set mark a pointer. The bytes C0 0C give offset 12, the first byte
            // after the header.
            if ((length & 0xC0) == 0xC0) {
                if (pos + 1 >= mData.size())
                    return false;
                const int target = ((length & 0x3F) << 8) | quint8(mData[pos + 1]);
                // Compared with the run's start, not with the pointer's own position: in a run
                // starting at 20, a pointer at 26 back to 20 would read the same labels forever.
                if (target >= runStart)
                    return false;
                if (resume < 0)
                    resume = pos + 2;
                pos = runStart = target;
                continue;
            }
            if (length & 0xC0)
                return false; // the reserved label kinds
            if (length == 0) {
                mOffset = resume < 0 ? pos + 1 : resume;
                // The root name becomes "." so that every decoded name ends with a dot.
                if (out->isEmpty())
                    out->append('.');
                return true;
            }
            if (pos + 1 + length > mData.size())
                return false;
            out->append(mData.constData() + pos + 1, length);
            out->append('.');
            if (out->size() > kMaxNameLength)
                return false;
            pos += 1 + length;
        }
    }

private:
    const QByteArray& mData;
    int mOffset = 0;
};

// Reads one record and leaves the cursor at the end of its data, ready for the next one.
bool readRecord(Reader& r, Record* record)
{
    QByteArray name;
    quint16 type = 0;
    quint16 cls = 0;
    quint32 ttl = 0;
    quint16 rdLength = 0;
    if (!r.name(&name) || !r.u16(&type) || !r.u16(&cls) || !r.u32(&ttl) || !r.u16(&rdLength))
        return false;
    record->setName(name);
    record->setType(type);
    record->setFlushCache(cls & kClassTopBit);
    record->setTtl(ttl);
    // Not yet checked against the packet's size; the reads below and the final skip do that.
    const int end = r.offset() + rdLength;

    switch (type) {
    case A: {
        quint32 ip = 0;
        if (rdLength != 4 || !r.u32(&ip))
            return false;
        record->setAddress(QHostAddress(ip));
        break;
    }
    case AAAA: {
        QByteArray ip;
        // The address constructor below reads 16 bytes from the pointer, so the length has to be
        // exact.
        if (rdLength != 16 || !r.bytes(16, &ip))
            return false;
        record->setAddress(QHostAddress(reinterpret_cast<const quint8*>(ip.constData())));
        break;
    }
    case PTR: {
        QByteArray target;
        if (!r.name(&target))
            return false;
        record->setTarget(target);
        break;
    }
    case SRV: {
        quint16 priority = 0;
        quint16 weight = 0;
        quint16 port = 0;
        QByteArray target;
        if (!r.u16(&priority) || !r.u16(&weight) || !r.u16(&port) || !r.name(&target))
            return false;
        record->setPriority(priority);
        record->setWeight(weight);
        record->setPort(port);
        record->setTarget(target);
        break;
    }
    case TXT: {
        QMap<QByteArray, QByteArray> attributes;
        while (r.offset() < end) {
            quint8 length = 0;
            QByteArray text;
            // A string may not reach beyond the record: with 4 data bytes, a first length of 5
            // fails even if the packet goes on.
            if (!r.u8(&length) || r.offset() + length > end || !r.bytes(length, &text))
                return false;
            if (text.isEmpty())
                continue;
            const qsizetype eq = text.indexOf('=');
            // A key without "=" gets a null value, while "key=" gets an empty one. The writer
            // relies on the difference.
            if (eq < 0)
                attributes.insert(text, QByteArray());
            else
                attributes.insert(text.left(eq), text.mid(eq + 1));
        }
        record->setAttributes(attributes);
        break;
    }
    default:
        break;
    }
    // The data must end where its length says, whatever the type read.
    if (r.offset() > end)
        return false;
    // For types not decoded above this passes over the whole data.
    return r.skip(end - r.offset());
}

// Builds one whole packet from its first byte, so positions in the buffer can serve as pointer
// offsets.
class Writer
{
public:
    void u8(quint8 v) { mData.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v >> 8));
        u8(quint8(v));
    }
    void u32(quint32 v)
    {
        u16(quint16(v >> 16));
        u16(quint16(v));
    }
    void name(const QByteArray& name)
    {
        // The final dot is dropped before lookup, so "local." and "local" share one entry. The
        // root name leaves nothing and is written as a single zero byte.
        QByteArray rest = name.endsWith('.') ? name.chopped(1) : name;
        while (!rest.isEmpty()) {
            const auto known = mNames.constFind(rest);
            if (known != mNames.constEnd()) {
                // A pointer ends the name without a zero byte. If "_a.local." was written at 12,
                // "local" is known at 15, and "b.local." becomes the label "b" followed by C0 0F.
                u16(quint16(0xC000 | known.value()));
                return;
            }
            // A suffix starting further back than a pointer can reach is not remembered and is
            // written out again when repeated.
            if (mData.size() <= kMaxPointerOffset)
                mNames.insert(rest, int(mData.size()));
            const qsizetype dot = rest.indexOf('.');
            // A length above 63 would set the bits that mark a pointer.
            const QByteArray label = (dot < 0 ? rest : rest.left(dot)).left(63);
            u8(quint8(label.size()));
            mData.append(label);
            rest = dot < 0 ? QByteArray() : rest.mid(dot + 1);
        }
        u8(0);
    }
    QByteArray& data() { return mData; }

private:
    QByteArray mData;
    QHash<QByteArray, int> mNames;
};

void writeRecord(Writer& w, const Record& record)
{
    w.name(record.name());
    w.u16(record.type());
    w.u16(kClassIn | (record.flushCache() ? kClassTopBit : 0));
    w.u32(record.ttl());
    // The data length is known only after writing, because names may shrink to pointers. Two bytes
    // are held here and filled in at the end: 300 bytes of data give 01 2C.
    const int lengthAt = int(w.data().size());
    w.u16(0);
    const int start = int(w.data().size());
    switch (record.type()) {
    case A:
        w.u32(record.address().toIPv4Address());
        break;
    case AAAA: {
        const Q_IPV6ADDR ip = record.address().toIPv6Address();
        for (quint8 byte : ip.c)
            w.u8(byte);
        break;
    }
    case PTR:
        w.name(record.target());
        break;
    case SRV:
        w.u16(record.priority());
        w.u16(record.weight());
        w.u16(record.port());
        w.name(record.target());
        break;
    case TXT: {
        const QMap<QByteArray, QByteArray> attributes = record.attributes();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            const QByteArray text =
                (it.value().isNull() ? it.key() : it.key() + '=' + it.value()).left(255);
            w.u8(quint8(text.size()));
            w.data().append(text);
        }
        // TXT data holds at least one string, so no attributes means one empty string, which the
        // reader skips.
        if (attributes.isEmpty())
            w.u8(0);
        break;
    }
    default:
        break;
    }
    const int length = int(w.data().size()) - start;
    w.data()[lengthAt] = char(length >> 8);
    w.data()[lengthAt + 1] = char(length);
}

} // namespace

// Queries and records are appended to the message, so pass a fresh one. Its address and port are
// left for the caller to set.
bool fromPacket(const QByteArray& packet, Message* message)
{
    Reader r(packet);
    quint16 id = 0;
    quint16 flags = 0;
    quint16 counts[4] = {};
    if (!r.u16(&id) || !r.u16(&flags))
        return false;
    // Questions, answers, authority and additional records, in that order.
    for (quint16& count : counts) {
        if (!r.u16(&count))
            return false;
    }
    message->setTransactionId(id);
    message->setResponse(flags & kFlagResponse);
    message->setTruncated(flags & kFlagTruncated);
    for (int i = 0; i < counts[0]; ++i) {
        QByteArray name;
        quint16 type = 0;
        quint16 cls = 0;
        if (!r.name(&name) || !r.u16(&type) || !r.u16(&cls))
            return false;
        Query query;
        query.setName(name);
        query.setType(type);
        query.setUnicastResponse(cls & kClassTopBit);
        message->addQuery(query);
    }
    // Added as int, since three 16-bit counts can exceed 65535. A count larger than the packet
    // holds fails at the first record that does not fit.
    const int recordCount = counts[1] + counts[2] + counts[3];
    for (int i = 0; i < recordCount; ++i) {
        Record record;
        if (!readRecord(r, &record))
            return false;
        message->addRecord(record);
    }
    return true;
}

QByteArray toPacket(const Message& message)
{
    Writer w;
    w.u16(message.transactionId());
    w.u16((message.isResponse() ? kFlagResponse | 0x0400 : 0) |
          (message.isTruncated() ? kFlagTruncated : 0));
    const QList<Query> queries = message.queries();
    const QList<Record> records = message.records();
    w.u16(quint16(queries.size()));
    // All records go out as answers, including those decoded from the other two sections, whose
    // counts are written as zero.
    w.u16(quint16(records.size()));
    w.u16(0);
    w.u16(0);
    for (const Query& query : queries) {
        w.name(query.name());
        w.u16(query.type());
        w.u16(kClassIn | (query.unicastResponse() ? kClassTopBit : 0));
    }
    for (const Record& record : records)
        writeRecord(w, record);
    return w.data();
}

} // namespace QMdnsEngine

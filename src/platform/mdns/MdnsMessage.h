#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtNetwork/QHostAddress>

// DNS messages as multicast DNS uses them, and their wire format. Only what
// browsing needs: questions out, PTR, SRV, TXT, A and AAAA records in; other
// record types are carried with their type and owner name and nothing else.
namespace QMdnsEngine {

extern const QByteArray MdnsBrowseType; // "_services._dns-sd._udp.local."

enum RecordType : quint16 {
    A = 1,
    PTR = 12,
    TXT = 16,
    AAAA = 28,
    SRV = 33,
    ANY = 255,
};

class Query
{
public:
    QByteArray name() const { return mName; }
    void setName(const QByteArray& name) { mName = name; }
    quint16 type() const { return mType; }
    void setType(quint16 type) { mType = type; }
    // The "QU" bit: the asker wants a unicast answer.
    bool unicastResponse() const { return mUnicastResponse; }
    void setUnicastResponse(bool unicast) { mUnicastResponse = unicast; }

private:
    QByteArray mName;
    quint16 mType = 0;
    bool mUnicastResponse = false;
};

class Record
{
public:
    QByteArray name() const { return mName; }
    void setName(const QByteArray& name) { mName = name; }
    quint16 type() const { return mType; }
    void setType(quint16 type) { mType = type; }
    bool flushCache() const { return mFlushCache; }
    void setFlushCache(bool flush) { mFlushCache = flush; }
    quint32 ttl() const { return mTtl; }
    void setTtl(quint32 ttl) { mTtl = ttl; }

    // A and AAAA.
    QHostAddress address() const { return mAddress; }
    void setAddress(const QHostAddress& address) { mAddress = address; }
    // PTR and SRV.
    QByteArray target() const { return mTarget; }
    void setTarget(const QByteArray& target) { mTarget = target; }
    // SRV.
    quint16 port() const { return mPort; }
    void setPort(quint16 port) { mPort = port; }
    quint16 priority() const { return mPriority; }
    void setPriority(quint16 priority) { mPriority = priority; }
    quint16 weight() const { return mWeight; }
    void setWeight(quint16 weight) { mWeight = weight; }
    // TXT: each string split at its first "="; a later key replaces an
    // earlier one.
    QMap<QByteArray, QByteArray> attributes() const { return mAttributes; }
    void setAttributes(const QMap<QByteArray, QByteArray>& attributes) { mAttributes = attributes; }
    void addAttribute(const QByteArray& key, const QByteArray& value)
    {
        mAttributes.insert(key, value);
    }

private:
    QByteArray mName;
    quint16 mType = 0;
    bool mFlushCache = false;
    quint32 mTtl = 3600;
    QHostAddress mAddress;
    QByteArray mTarget;
    quint16 mPort = 0;
    quint16 mPriority = 0;
    quint16 mWeight = 0;
    QMap<QByteArray, QByteArray> mAttributes;
};

class Message
{
public:
    // The peer a received message came from, or a sent one goes to.
    QHostAddress address() const { return mAddress; }
    void setAddress(const QHostAddress& address) { mAddress = address; }
    quint16 port() const { return mPort; }
    void setPort(quint16 port) { mPort = port; }

    quint16 transactionId() const { return mTransactionId; }
    void setTransactionId(quint16 id) { mTransactionId = id; }
    bool isResponse() const { return mIsResponse; }
    void setResponse(bool response) { mIsResponse = response; }
    bool isTruncated() const { return mIsTruncated; }
    void setTruncated(bool truncated) { mIsTruncated = truncated; }

    QList<Query> queries() const { return mQueries; }
    void addQuery(const Query& query) { mQueries.append(query); }
    // Answers, authority and additional records, in that order.
    QList<Record> records() const { return mRecords; }
    void addRecord(const Record& record) { mRecords.append(record); }

    void reuse(const Message& other)
    {
        mAddress = other.mAddress;
        mPort = other.mPort;
        mTransactionId = other.mTransactionId;
    }

private:
    QHostAddress mAddress;
    quint16 mPort = 0;
    quint16 mTransactionId = 0;
    bool mIsResponse = false;
    bool mIsTruncated = false;
    QList<Query> mQueries;
    QList<Record> mRecords;
};

// Decodes one datagram; false when it is not a well-formed DNS message (then
// `message` holds what was read so far). Names may be compressed; a pointer
// must lead to an earlier offset, so a loop can never be followed.
bool fromPacket(const QByteArray& packet, Message* message);
// Encodes the message, compressing repeated name suffixes.
QByteArray toPacket(const Message& message);

} // namespace QMdnsEngine

Q_DECLARE_METATYPE(QMdnsEngine::Message)

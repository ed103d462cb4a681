#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>

class QJsonObject;

// What a device does around a register write besides storing the value, as
// a table can state it:
// - "onWrite": a write of one register sets another, to "to" when the
//   written bytes equal "equals" (a text, taken as its UTF-8 bytes) and to
//   "otherwise" when they do not (a password and its valid flag);
// - "lockedWhileZero": the listed registers refuse writes while the "flag"
//   register holds 0; those in "openWhileZero" are taken while their own
//   value is still 0 (a first choice needs no unlocking);
// - "twoBitWords": words of two-bit fields where a field written as 0 keeps
//   the value it had, so a write can change one field alone.
// Register names resolve through the caller, so the rules follow the
// dictionary the table is read with.
class VuraviWriteRules
{
public:
    using Resolve = std::function<bool(const QString& name, quint16* id)>;
    // A register's value as held now; empty when the table lacks it.
    using ValueOf = std::function<QByteArray(quint16 id)>;

    // Replaces the rules with those of a table's root object; false (with a
    // reason) leaves the current rules when a name does not resolve or an
    // entry is malformed. A table without any of the keys clears them.
    bool load(const QJsonObject& root, const Resolve& resolve, QString* why);
    void clear();

    // The flags a write of `id` is refused with now, 0 when it may go on.
    quint8 refusal(quint16 id, const ValueOf& valueOf) const;
    // The value to store for `written`, given the value held before.
    QByteArray merged(quint16 id, const QByteArray& before, const QByteArray& written) const;
    // The other registers a stored write of `id` changes, with their new
    // values at the width each holds now.
    QList<QPair<quint16, QByteArray>> consequences(quint16 id, const QByteArray& stored,
                                                   const ValueOf& valueOf) const;
    // The unprompted reports a stored write of `id` asks for, in table order.
    QList<QPair<quint16, QByteArray>> reports(quint16 id, const QByteArray& stored) const;

private:
    struct SetRule
    {
        quint16 target = 0;
        QByteArray equals;
        quint64 to = 0;
        bool hasOtherwise = false;
        quint64 otherwise = 0;
    };
    QHash<quint16, SetRule> m_onWrite; // by written register
    quint16 m_lockFlag = 0;
    bool m_hasLock = false;
    QSet<quint16> m_locked;
    QSet<quint16> m_openWhileZero;
    QSet<quint16> m_twoBitWords;
    struct Record
    {
        quint16 id = 0;
        quint8 kinds = 0; // the request bits that ask for it
        QByteArray bytes;
    };
    bool m_hasDataRequest = false;
    quint16 m_dataRequest = 0;
    QList<Record> m_records;
};

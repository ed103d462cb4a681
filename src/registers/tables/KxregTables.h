#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>

// The register dictionary (kxregs.json) and the item-path list
// (item_list.json) in the form their loaders read: the fields they use, each
// text a slice of one UTF-16 pool. The built-in files are turned into this
// form when the program is built (gen_kxreg_tables.py; the JSON stays the
// source), so a start reads them in place instead of parsing a megabyte of
// JSON and copying every text; other files are brought into the same form
// by read().
class KxregTables
{
public:
    struct Text
    {
        quint32 at = 0;
        quint32 size = 0;
    };

    // A JSON value, as far as the loaders tell values apart: its type
    // (QJsonValue::Type), the text of a string, the elements of an array
    // (count values from first in the value list) or the members of an
    // object (count members from first, sorted by key). Numbers, booleans
    // and null keep only their type.
    struct Value
    {
        quint8 type = QJsonValue::Undefined;
        Text text;
        quint32 first = 0;
        quint32 count = 0;
    };

    struct Member
    {
        Text key;
        Value value;
    };

    // One element of the "kxregs" list; an element that is no object reads
    // as an object without members. scale is a whole "scale" number cut to
    // 16 bits, and pushMarker a whole "push_marker" number that fits an int;
    // anything else reads as 0.
    struct Register
    {
        Text id;
        Text name;
        Text type;
        Text translateFunction;
        quint16 scale = 0;
        qint32 pushMarker = 0;
        Value flags;
        Value onChangeRetrieve;
    };

    // One element of the "items" list, read as Register is.
    struct Item
    {
        Text name;
        Text path;
        Text ipath;
        Value kxreg;
    };

    // The tables of the files built into the program.
    static const KxregTables& builtIn();
    // The tables of a register file and an item-list file. An empty name
    // reads nothing; a missing or broken file, or one without its list,
    // gives no entries.
    static KxregTables read(const QString& kxregsFile, const QString& itemListFile);

    const Register* registers() const { return mRegisters; }
    quint32 registerCount() const { return mRegisterCount; }
    const Item* items() const { return mItems; }
    quint32 itemCount() const { return mItemCount; }
    // The elements of an array value.
    const Value* elements(const Value& array) const { return mValues + array.first; }
    // The members of an object value.
    const Member* members(const Value& object) const { return mMembers + object.first; }

    QStringView view(Text text) const { return {mPool + text.at, qsizetype(text.size)}; }
    // Built-in texts are not copied: the string refers to the pool, which
    // lives as long as the program.
    QString text(Text text) const;

private:
    struct Storage;

    KxregTables() = default;

    const QChar* mPool = nullptr;
    const Value* mValues = nullptr;
    const Member* mMembers = nullptr;
    const Register* mRegisters = nullptr;
    quint32 mRegisterCount = 0;
    const Item* mItems = nullptr;
    quint32 mItemCount = 0;
    // Holds what read() made; empty for the built-in tables.
    std::shared_ptr<const Storage> mStorage;
};

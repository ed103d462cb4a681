#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// The values of a settings file, item path -> value, in path order. They are
// kept as the file's parsed JSON object itself: a table of QVariants beside
// it would weigh several times the file's text, and a big file is read
// whole. A value is handed out as a QVariant (a JSON null as an invalid
// one) and stored in the form the file writes it.
class SettingsValues
{
public:
    class const_iterator
    {
    public:
        QString key() const { return mAt.key(); }
        QVariant value() const { return variant(mAt.value()); }
        const_iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const const_iterator& other) const { return mAt != other.mAt; }

    private:
        friend class SettingsValues;
        explicit const_iterator(QJsonObject::const_iterator at) : mAt(at) {}
        QJsonObject::const_iterator mAt;
    };

    SettingsValues() = default;
    // Takes the object as parsed; it is shared, not copied.
    explicit SettingsValues(const QJsonObject& values) : mValues(values) {}

    QVariant value(const QString& path) const { return variant(mValues.value(path)); }
    bool contains(const QString& path) const { return mValues.contains(path); }
    void insert(const QString& path, const QVariant& value) { mValues.insert(path, json(value)); }
    QStringList keys() const { return mValues.keys(); }
    bool isEmpty() const { return mValues.isEmpty(); }
    qsizetype size() const { return mValues.size(); }

    const_iterator cbegin() const { return const_iterator(mValues.constBegin()); }
    const_iterator cend() const { return const_iterator(mValues.constEnd()); }
    const_iterator constFind(const QString& path) const
    {
        return const_iterator(mValues.constFind(path));
    }

    // A device's value as a file holds it: bytes in Base64, numbers as
    // doubles, nothing (or a null) as null.
    static QJsonValue json(const QVariant& value);

private:
    static QVariant variant(const QJsonValue& value)
    {
        return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
    }

    QJsonObject mValues;
};

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QJsonObject;

// A device whose setting writes apply at once but live in volatile memory:
// a table's "storedSettings" names the save command (a write of 1 copies the
// writable registers into the stored copy) and, optionally, the restore
// command (a write of 1 puts the table's defaults back, unstored). A power
// cycle brings back the stored copy. A table without the key has none of it.
//
//   "storedSettings": {"save": "KX_REG_INVERTER_SAVE_NVM",
//                      "restoreDefaults": "KX_REG_RESTORE_DEFAULT"}
class VuraviStoredSettings
{
public:
    using Resolve = std::function<bool(const QString& name, quint16* id)>;

    // False (with a reason) on a name that does not resolve.
    bool load(const QJsonObject& root, const Resolve& resolve, QString* why);
    bool enabled() const { return m_save.has_value(); }

    bool isSave(quint16 id, const QByteArray& written) const;
    bool isRestore(quint16 id, const QByteArray& written) const;
    // The writable registers as they are now become the stored copy; the
    // commands themselves are left out.
    void store(const QMap<quint16, QByteArray>& writable);
    QMap<quint16, QByteArray> stored() const { return m_stored; }

private:
    static bool isOne(const QByteArray& written);

    std::optional<quint16> m_save;
    std::optional<quint16> m_restore;
    QMap<quint16, QByteArray> m_stored;
};

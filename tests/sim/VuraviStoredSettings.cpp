/*
 * Resolves the register names of a save and an optional restore command to ids, then recognises
 * writes of 1 to those ids. load() has to succeed first, since store() does nothing without a save
 * id. isSave() and isRestore() only answer the question; neither touches the stored copy.
 */
#include "tests/sim/VuraviStoredSettings.h"

#include <QtCore/QJsonObject>

bool VuraviStoredSettings::load(const QJsonObject& root, const Resolve& resolve, QString* why)
{
    m_save.reset();
    m_restore.reset();
    m_stored.clear();
    const QJsonObject table = root.value(QLatin1String("storedSettings")).toObject();
    // A missing key, or a value that is not an object, also gives an empty table, so load()
    // succeeds with the feature off.
    if (table.isEmpty())
        return true;
    const auto idOf = [&](const char* key, std::optional<quint16>* out) {
        const QString name = table.value(QLatin1String(key)).toString();
        if (name.isEmpty())
            return true;
        quint16 id = 0;
        if (!resolve(name, &id)) {
            *why = QStringLiteral("storedSettings: unknown register \"%1\"").arg(name);
            return false;
        }
        *out = id;
        return true;
    };
    if (!idOf("save", &m_save) || !idOf("restoreDefaults", &m_restore))
        return false;
    if (!m_save) {
        *why = QStringLiteral("storedSettings: no save command");
        return false;
    }
    return true;
}

// Accepts a little-endian 1 of any width: 01 and 01 00 00 00 match, 00 01 and 01 01 do not.
bool VuraviStoredSettings::isOne(const QByteArray& written)
{
    if (written.isEmpty())
        return false;
    for (qsizetype i = 1; i < written.size(); ++i) {
        if (written.at(i) != 0)
            return false;
    }
    return quint8(written.at(0)) == 1;
}

bool VuraviStoredSettings::isSave(quint16 id, const QByteArray& written) const
{
    return m_save && *m_save == id && isOne(written);
}

bool VuraviStoredSettings::isRestore(quint16 id, const QByteArray& written) const
{
    return m_restore && *m_restore == id && isOne(written);
}

void VuraviStoredSettings::store(const QMap<quint16, QByteArray>& writable)
{
    if (!enabled())
        return;
    m_stored = writable;
    // enabled() has checked m_save, so it can be dereferenced here.
    m_stored.remove(*m_save);
    if (m_restore)
        m_stored.remove(*m_restore);
}

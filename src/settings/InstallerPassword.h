#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

// The installer password that some settings pages ask for. The application's
// configuration holds only a salted SHA-256 of the lower-cased password
// ("sha256$<salt hex>$<digest hex>" under kSettingsKey); no password is built
// in, and neither the entry nor the stored value is ever logged.
class InstallerPassword : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool configured READ isConfigured CONSTANT)

public:
    static constexpr const char* kSettingsKey = "Installer/PasswordHash";

    // Reads the key from the application's configuration (QSettings).
    explicit InstallerPassword(QObject* parent = nullptr);
    // Takes the stored form as given.
    InstallerPassword(const QString& stored, QObject* parent = nullptr);

    bool isConfigured() const { return !m_digest.isEmpty(); }
    // The entry, lower-cased, against the stored hash; false while nothing
    // usable is stored.
    Q_INVOKABLE bool check(const QString& entry) const;

    // The stored form for a password and a salt, for whoever configures it.
    static QString storedValue(const QString& password, const QByteArray& salt);

private:
    void parse(const QString& stored);
    static QByteArray digest(const QByteArray& salt, const QString& password);

    QByteArray m_salt;
    QByteArray m_digest;
};

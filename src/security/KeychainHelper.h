#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

// Keeps small secrets of the program in the desktop's keychain under the
// service name "TamseloConnect". Every operation answers later, on the
// caller's thread, with exactly one of its success signal or error().
// Operations run in the order they were asked for, so a write followed by a
// delete leaves the key deleted.
class KeychainHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kServiceName = "TamseloConnect";

    explicit KeychainHelper(QObject* parent = nullptr);
    ~KeychainHelper() override;

    // A missing key is a failed read: keyMissing(), then error(), no
    // keyRestoredBinary().
    void readKeyBinary(const QString& key);
    void writeKeyBinary(const QString& key, const QByteArray& value);
    void deleteKey(const QString& key);

signals:
    void keyRestoredBinary(const QString& key, const QByteArray& value);
    void keyStored(const QString& key);
    void keyDeleted(const QString& key);
    // The keychain answered and holds no such key (as opposed to a keychain
    // that could not be reached).
    void keyMissing(const QString& key);
    // A translated text; it never holds the secret.
    void error(const QString& message);
};

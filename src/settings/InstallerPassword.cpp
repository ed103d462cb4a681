#include "settings/InstallerPassword.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QSettings>
#include <QtCore/QStringList>

namespace {

const QString kScheme = QStringLiteral("sha256");

// Every byte is looked at whatever the first difference, so the time taken
// tells nothing about how much of an entry was right.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

bool isHex(const QString& text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    return true;
}

} // namespace

InstallerPassword::InstallerPassword(QObject* parent) : QObject(parent)
{
    parse(QSettings().value(QString::fromLatin1(kSettingsKey)).toString());
}

InstallerPassword::InstallerPassword(const QString& stored, QObject* parent) : QObject(parent)
{
    parse(stored);
}

void InstallerPassword::parse(const QString& stored)
{
    const QStringList parts = stored.trimmed().split(u'$');
    if (parts.size() != 3 || parts.at(0) != kScheme || !isHex(parts.at(1)) || !isHex(parts.at(2)))
        return;
    const QByteArray digestBytes = QByteArray::fromHex(parts.at(2).toLatin1());
    if (digestBytes.size() != QCryptographicHash::hashLength(QCryptographicHash::Sha256))
        return;
    m_salt = QByteArray::fromHex(parts.at(1).toLatin1());
    m_digest = digestBytes;
}

QByteArray InstallerPassword::digest(const QByteArray& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toLower().toUtf8());
    return hash.result();
}

bool InstallerPassword::check(const QString& entry) const
{
    if (!isConfigured() || entry.isEmpty())
        return false;
    return sameBytes(digest(m_salt, entry), m_digest);
}

QString InstallerPassword::storedValue(const QString& password, const QByteArray& salt)
{
    return kScheme + u'$' + QString::fromLatin1(salt.toHex()) + u'$' +
           QString::fromLatin1(digest(salt, password).toHex());
}

#include "app/shell/PinHelper.h"

#include "platform/version/TcQmlModules.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtNetwork/QPasswordDigestor>
#include <QtQml/QQmlEngine>

namespace {

QByteArray saltBytes(const QString& saltHex)
{
    static const QRegularExpression hex(
        QStringLiteral("^[0-9a-fA-F]{%1}$").arg(PinHelper::kSaltBytes * 2));
    if (!hex.match(saltHex).hasMatch())
        return {};
    return QByteArray::fromHex(saltHex.toLatin1());
}

} // namespace

PinHelper::PinHelper(QObject* parent) : QObject(parent) {}

void PinHelper::registerQmlSingleton()
{
    // The engine owns the instance it asks for.
    qmlRegisterSingletonType<PinHelper>(
        TcQmlModule::kByteArrayHelper, 1, 0, "PinHelper",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new PinHelper; });
}

QString PinHelper::defaultBlePin()
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    const QString configured =
        QSettings().value(QLatin1String(kDefaultBlePinSetting)).toString().trimmed();
    return sixDigits.match(configured).hasMatch() ? configured
                                                  : QString::fromLatin1(kFactoryDefaultBlePin);
}

QString PinHelper::newSalt() const
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& byte : salt)
        byte = static_cast<char>(rng->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

QString PinHelper::digest(const QString& pin, const QString& saltHex) const
{
    const QByteArray salt = saltBytes(saltHex);
    if (salt.isEmpty())
        return {};
    return QString::fromLatin1(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                                  pin.toUtf8(), salt, kIterations,
                                                                  kDigestBytes)
                                   .toHex());
}

bool PinHelper::matches(const QString& pin, const QString& saltHex, const QString& digestHex) const
{
    const QString computed = digest(pin, saltHex);
    if (computed.isEmpty() || computed.size() != digestHex.size())
        return false;
    ushort difference = 0;
    for (qsizetype i = 0; i < computed.size(); ++i)
        difference |= computed.at(i).unicode() ^ digestHex.at(i).toLower().unicode();
    return difference == 0;
}

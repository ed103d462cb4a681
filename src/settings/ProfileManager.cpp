#include "settings/ProfileManager.h"

#include "settings/SettingsLog.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <limits>
#include <utility>

namespace {
const QString kGroup = QStringLiteral("customer_profile");
const QString kIdKey = QStringLiteral("id");
// What the store holds after a switch-off: a blank, which no profile has.
const QString kSwitchedOff = QStringLiteral(" ");

// Numbers outside the signed 32-bit range (the "all capabilities" entry is
// written as 4294967295) do not survive the conversion and read as none.
qint32 readCapabilities(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(number);
}

// A whole number above 0, or true, sets the flag. The table writes these
// flags as 0/1, so reading only true would leave them without effect.
bool readNumberFlag(const QJsonValue& value)
{
    return value.toBool(false) || value.toInt(0) > 0;
}

QStringList pidTexts(const QJsonValue& value)
{
    QStringList texts;
    if (value.isString()) {
        texts << value.toString();
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            texts << (element.isString() ? element.toString() : element.toVariant().toString());
    }
    return texts;
}

QVariantMap readLinks(const QJsonValue& value, bool lowerCaseNames)
{
    QVariantMap links;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        const QJsonObject link = element.toObject();
        QString name = link.value(QStringLiteral("name")).toString();
        if (lowerCaseNames)
            name = name.toLower();
        links.insert(name, link.value(QStringLiteral("url")).toString());
    }
    return links;
}

// A bound written in hexadecimal, "0x" optional; anything unreadable or
// wider than 32 bits is 0, and only the low 16 bits are a product id.
quint16 readPidBound(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 16);
    if (!ok || number > 0xFFFFFFFFULL)
        return 0;
    return static_cast<quint16>(number & 0xFFFF);
}

bool isSwitchOff(const QString& id)
{
    return id == QLatin1String("0") || id.trimmed().isEmpty() ||
           id == QLatin1String(ProfileManager::SWITCH_OFF_CODE);
}

Profile readProfile(const QJsonObject& object)
{
    auto text = [&object](const char* key) {
        return object.value(QLatin1String(key)).toString();
    };
    Profile profile;
    profile.id = text("id").toLower();
    profile.name = text("name");
    profile.remark = text("remark");
    profile.showRepairsItems = object.value(QLatin1String("showRepairsItems")).toBool(false);
    profile.showDebugItems = object.value(QLatin1String("showDebugItems")).toBool(false);
    profile.showTestersDebugItems =
        object.value(QLatin1String("showTestersDebugItems")).toBool(false);
    profile.profileCapabilities =
        readCapabilities(object.value(QLatin1String("profileCapabilities")));
    ProfileManager::splitAndAddPid(pidTexts(object.value(QLatin1String("showPids"))),
                                   profile.pidsShow);
    ProfileManager::splitAndAddPid(pidTexts(object.value(QLatin1String("hidePids"))),
                                   profile.pidsHide);
    profile.primaryColor = text("primaryColor");
    profile.accentColor = text("accentColor");
    profile.primaryContrastColor = text("primaryContrastColor");
    profile.accentContrastColor = text("accentContrastColor");
    profile.lightBackgroundContrastColor = text("lightBackgroundContrastColor");
    profile.darkBackgroundContrastColor = text("darkBackgroundContrastColor");
    profile.logo = text("logo");
    profile.url = text("url");
    profile.tamseloLogo = text("tamseloLogo");
    profile.disableSettings = readNumberFlag(object.value(QLatin1String("disableSettings")));
    profile.canBeDisabled = object.value(QLatin1String("canBeDisabled")).toInt(0) > 0;
    profile.relatedUrls = readLinks(object.value(QLatin1String("relatedUrls")), false);
    profile.socialMedia = readLinks(object.value(QLatin1String("socialMedia")), true);
    return profile;
}
} // namespace

ProfileManager* ProfileManager::getInstance()
{
    // Lives as long as the process: QML and the link handler hold it raw.
    static ProfileManager* const instance = new ProfileManager();
    return instance;
}

ProfileManager::ProfileManager(const QString& tablePath, QObject* parent) : QObject(parent)
{
    mSettings.beginGroup(kGroup);
    qRegisterMetaType<Profile>();
    qRegisterMetaType<ProductRange>();
    init(tablePath);
}

void ProfileManager::init(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    file.close();
    if (document.isNull())
        return;

    mProfiles.clear();
    const QJsonArray profiles = document.object().value(QLatin1String("profiles")).toArray();
    for (const QJsonValue& value : profiles) {
        const Profile profile = readProfile(value.toObject());
        mProfiles.insert(profile.id, profile);
    }
}

Profile ProfileManager::getActiveProfile() const
{
    const QString stored = mSettings.value(kIdKey).toString();
    qCDebug(lcSettings) << TAG << "getActiveProfile" << stored;
    bool isNumber = false;
    if (stored.toUInt(&isNumber) == 0 && isNumber)
        return Profile();
    return mProfiles.value(stored);
}

void ProfileManager::setProfile(QString id)
{
    id = id.toLower();
    if (id.isEmpty() || id == QLatin1String(TEMPLATE_ID))
        return;

    const bool switchOff = isSwitchOff(id);
    if (mProfiles.contains(id)) {
        mSettings.setValue(kIdKey, id);
    } else if (switchOff) {
        mSettings.setValue(kIdKey, kSwitchedOff);
    } else {
        return;
    }
    // Written through at once: another instance of the program (a link opened
    // while this one runs) reads the same store.
    mSettings.sync();
    emit activeProfileChanged();
}

void ProfileManager::requestProfile(QString id)
{
    id = id.toLower();
    if (id.isEmpty() || id == QLatin1String(TEMPLATE_ID))
        return;
    const bool switchOff = isSwitchOff(id);
    if (!switchOff && !mProfiles.contains(id))
        return;
    const QString active = getActiveProfile().id;
    if ((switchOff && active.isEmpty()) || (!switchOff && active == id))
        return;
    qCInfo(lcSettings) << TAG << "Profile change requested, waiting for the user";
    mRequestedId = id;
    emit profileRequestChanged();
}

void ProfileManager::confirmProfileRequest()
{
    const QString id = std::exchange(mRequestedId, QString());
    if (id.isEmpty())
        return;
    emit profileRequestChanged();
    setProfile(id);
}

void ProfileManager::rejectProfileRequest()
{
    if (mRequestedId.isEmpty())
        return;
    mRequestedId.clear();
    emit profileRequestChanged();
}

QString ProfileManager::requestedProfileName() const
{
    return mProfiles.value(mRequestedId).name;
}

bool ProfileManager::showProduct(int productId, bool def) const
{
    const Profile profile = getActiveProfile();
    if (isProductInRange(profile.pidsHide, productId))
        return false;
    if (isProductInRange(profile.pidsShow, productId))
        return true;
    return def;
}

bool ProfileManager::isProductInRange(const QVariantList& ranges, int productId)
{
    for (const QVariant& entry : ranges) {
        if (entry.metaType() != QMetaType::fromType<ProductRange>())
            continue;
        const auto range = entry.value<ProductRange>();
        if (range.minProductId <= productId && productId <= range.maxProductId)
            return true;
    }
    return false;
}

void ProfileManager::splitAndAddPid(const QStringList& texts, QVariantList& ranges)
{
    // One reversed range spoils the rest of its list: the table is written
    // by hand, and a typo must not widen what a profile shows or hides.
    bool valid = true;
    for (const QString& text : texts) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QString lower = colon < 0 ? text : text.left(colon);
        const QString upper = colon < 0 ? text : text.mid(colon + 1);
        ProductRange range;
        range.minProductId = readPidBound(lower);
        range.maxProductId = readPidBound(upper);
        if (range.minProductId > range.maxProductId)
            valid = false;
        if (valid)
            ranges.append(QVariant::fromValue(range));
    }
}

#pragma once

#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

// An inclusive range of product ids that a profile shows or hides.
struct ProductRange
{
    Q_GADGET
    Q_PROPERTY(quint16 minProductId MEMBER minProductId)
    Q_PROPERTY(quint16 maxProductId MEMBER maxProductId)

public:
    quint16 minProductId = 0;
    quint16 maxProductId = 0;
};

// One partner profile as the built-in table gives it. A default-built
// Profile is the "no profile" value: every text empty, every flag false.
struct Profile
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString tamseloLogo MEMBER tamseloLogo)
    Q_PROPERTY(QString logo MEMBER logo)
    Q_PROPERTY(bool showRepairsItems MEMBER showRepairsItems)
    Q_PROPERTY(bool showDebugItems MEMBER showDebugItems)
    Q_PROPERTY(bool showTestersDebugItems MEMBER showTestersDebugItems)
    // Pages only ask whether there are capabilities at all.
    Q_PROPERTY(bool profileCapabilities READ hasCapabilities WRITE setHasCapabilities)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString remark MEMBER remark)
    Q_PROPERTY(QString primaryColor MEMBER primaryColor)
    Q_PROPERTY(QString accentColor MEMBER accentColor)
    Q_PROPERTY(QString primaryContrastColor MEMBER primaryContrastColor)
    Q_PROPERTY(QString accentContrastColor MEMBER accentContrastColor)
    Q_PROPERTY(QString lightBackgroundContrastColor MEMBER lightBackgroundContrastColor)
    Q_PROPERTY(QString darkBackgroundContrastColor MEMBER darkBackgroundContrastColor)
    Q_PROPERTY(QVariantList pidsShow MEMBER pidsShow)
    Q_PROPERTY(QVariantList pidsHide MEMBER pidsHide)
    Q_PROPERTY(bool disableSettings MEMBER disableSettings)
    Q_PROPERTY(bool canBeDisabled MEMBER canBeDisabled)
    Q_PROPERTY(QVariantMap relatedUrls MEMBER relatedUrls)
    Q_PROPERTY(QVariantMap socialMedia MEMBER socialMedia)

public:
    bool hasCapabilities() const { return profileCapabilities != 0; }
    void setHasCapabilities(bool has) { profileCapabilities = has ? 1 : 0; }

    QString id;
    QString name;
    QString tamseloLogo;
    QString logo;
    QString url;
    bool showRepairsItems = false;
    bool showDebugItems = false;
    bool showTestersDebugItems = false;
    qint32 profileCapabilities = 0;
    QString remark;
    QString primaryColor;
    QString accentColor;
    QString primaryContrastColor;
    QString accentContrastColor;
    QString lightBackgroundContrastColor;
    QString darkBackgroundContrastColor;
    QVariantList pidsShow;
    QVariantList pidsHide;
    bool disableSettings = false;
    bool canBeDisabled = false;
    QVariantMap relatedUrls;
    QVariantMap socialMedia;
};

Q_DECLARE_METATYPE(ProductRange)
Q_DECLARE_METATYPE(Profile)

// Keeps the table of partner profiles and which one is active. The id is an
// access code that arrives by link; the active id lives only in the settings
// store, so a profile outlasts restarts until it is switched off.
class ProfileManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Profile activeProfile READ getActiveProfile NOTIFY activeProfileChanged)
    Q_PROPERTY(bool profileRequestPending READ profileRequestPending NOTIFY profileRequestChanged)
    Q_PROPERTY(QString requestedProfileName READ requestedProfileName NOTIFY profileRequestChanged)

public:
    static constexpr const char* TAG = "[PROFMG]";
    static constexpr const char* PROFILESPATH = ":/res/json/customProfiles.json";
    // A code that is no profile's id; a link carrying it switches off.
    static constexpr const char* SWITCH_OFF_CODE = "3d9f1b70c84e25a6917f0e3c5b2d8a46";
    // The template profile's id: shipped as an example, never to be activated.
    static constexpr const char* TEMPLATE_ID = "9786";

    static ProfileManager* getInstance();

    // Public for tests, which give their own tables; the program uses
    // getInstance().
    explicit ProfileManager(const QString& tablePath = QString::fromLatin1(PROFILESPATH),
                            QObject* parent = nullptr);

    Profile getActiveProfile() const;
    void init(const QString& path);

    Q_INVOKABLE void setProfile(QString id);
    // A link from outside asks for a profile: nothing changes until the user
    // confirms it. A request that would change nothing is dropped.
    Q_INVOKABLE void requestProfile(QString id);
    Q_INVOKABLE void confirmProfileRequest();
    Q_INVOKABLE void rejectProfileRequest();
    bool profileRequestPending() const { return !mRequestedId.isEmpty(); }
    // The requested profile's name; empty when the request switches profiles off.
    QString requestedProfileName() const;
    Q_INVOKABLE bool showProduct(int productId, bool def) const;

    static bool isProductInRange(const QVariantList& ranges, int productId);
    static void splitAndAddPid(const QStringList& texts, QVariantList& ranges);

signals:
    void activeProfileChanged();
    void profileRequestChanged();

private:
    QSettings mSettings;
    QMap<QString, Profile> mProfiles;
    QString mRequestedId;
};

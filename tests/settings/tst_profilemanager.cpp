/*
 * Checks which customer profile becomes active, what the settings store then holds and which
 * products the profile shows, against the built-in table and a fixture table. One stored id links
 * the calls: setProfile() writes it and getActiveProfile() looks it up in the loaded table, so a
 * test can also write the store directly. init() empties that group before every test row, because
 * the shared instance and the store outlive a row. Started with --print-active-profile, the same
 * program only prints the active name, which lets a test read the store from a second process.
 */
#include "settings/ProfileManager.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTextStream>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Ranges = QList<QPair<int, int>>;

namespace {
const QString kSivrano = QStringLiteral("b62e07d9a41c58f3e29d0b7a6c1f4835");
const QString kOstmer = QStringLiteral("a3c81f27-7d40-4e9b-91f6-2b58d0c4e736");
const QString kRepairs = QStringLiteral("d7e2094b-58c3-4a16-8f2d-6c19b7a0e541");
const QString kDebug = QStringLiteral("a64e1a24-c9d4-1c96-2c57-9e9d2e2e5b97");
// Worked out before main() runs, so tcSourceFile() must manage without an application object.
// TC_TEST_DATA_DIR has to be a string literal, as the compiler joins it with the file name.
const QString kFixture = tcSourceFile(TC_TEST_DATA_DIR "/profiles_fixture.json");

// Reads past the manager to see what was really written. A missing key gives an invalid QVariant,
// which differs from a stored blank.
QVariant storedId()
{
    QSettings settings;
    return settings.value(QStringLiteral("customer_profile/id"));
}

// Goes around setProfile() and its refusals, for ids that setProfile() would not store, such as
// the template's.
void storeId(const QString& id)
{
    QSettings settings;
    settings.setValue(QStringLiteral("customer_profile/id"), id);
}

QVariant range(quint16 from, quint16 to)
{
    ProductRange r;
    r.minProductId = from;
    r.maxProductId = to;
    return QVariant::fromValue(r);
}

// Turns the ranges into plain pairs that QCOMPARE can compare and keeps their order. An element of
// another type is not dropped: value() gives a default-made range for it.
Ranges bounds(const QVariantList& ranges)
{
    Ranges out;
    for (const QVariant& v : ranges) {
        const auto r = v.value<ProductRange>();
        out.append({r.minProductId, r.maxProductId});
    }
    return out;
}
} // namespace

class TstProfileManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void setProfile_data();
    void setProfile();
    void builtInProfilesAreReadAsWritten();
    void storedIdDecidesTheActiveProfile_data();
    void storedIdDecidesTheActiveProfile();
    void tableKeysAndTheirReadings();
    void showProduct_data();
    void showProduct();
    void splitAndAddPid_data();
    void splitAndAddPid();
    void isProductInRangeSkipsForeignElements();
    void unreadableTableKeepsWhatWasLoaded();
    void activeProfileReadableFromQmlMetaObject();
    void secondProcessReadsTheActiveProfile_data();
    void linkRequestWaitsForTheUser_data();
    void linkRequestWaitsForTheUser();
    void secondProcessReadsTheActiveProfile();
};

// Declared here because the test class needs it and it is defined next to main(), its other
// caller. Both roles of the program must use the same names, or the second process would read
// another store.
static void useTestStore();

void TstProfileManager::initTestCase()
{
    useTestStore();
}

void TstProfileManager::init()
{
    QSettings().remove(QStringLiteral("customer_profile"));
}

void TstProfileManager::setProfile_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("argument");
    // A QVariant rather than a string, so that a row can tell a key that was never written from
    // one that holds a blank.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<QString>("activeId");

    const QVariant nothing;
    QTest::newRow("upper case id")
        << QString() << kSivrano.toUpper() << QVariant(kSivrano) << true << kSivrano;
    // Switched off is kept as one blank, whatever text asked for it: a tab with a blank, 0 and the
    // code below all end as the same stored value, and the active id is then empty.
    QTest::newRow("single blank switches off")
        << kSivrano << QStringLiteral(" ") << QVariant(QStringLiteral(" ")) << true << QString();
    QTest::newRow("tabs switch off")
        << kSivrano << QStringLiteral("\t ") << QVariant(QStringLiteral(" ")) << true << QString();
    QTest::newRow("zero switches off")
        << kSivrano << QStringLiteral("0") << QVariant(QStringLiteral(" ")) << true << QString();
    QTest::newRow("switch-off code")
        << kRepairs << QStringLiteral("3D9F1B70C84E25A6917F0E3C5B2D8A46")
        << QVariant(QStringLiteral(" ")) << true << QString();
    QTest::newRow("template refused")
        << QString() << QStringLiteral("9786") << nothing << false << QString();
    QTest::newRow("template refused, active stays")
        << kRepairs << QStringLiteral("9786") << QVariant(kRepairs) << false << kRepairs;
    QTest::newRow("unknown id ignored")
        << kRepairs << QStringLiteral("no-such-profile") << QVariant(kRepairs) << false << kRepairs;
    QTest::newRow("empty id ignored")
        << kRepairs << QString() << QVariant(kRepairs) << false << kRepairs;
    // The map lookup is not trimmed: an id with blanks around is no profile.
    QTest::newRow("padded id ignored")
        << QString() << QStringLiteral(" ") + kOstmer << nothing << false << QString();
}

void TstProfileManager::setProfile()
{
    QFETCH(QString, before);
    QFETCH(QString, argument);
    QFETCH(QVariant, stored);
    QFETCH(bool, signalled);
    QFETCH(QString, activeId);

    ProfileManager* manager = ProfileManager::getInstance();
    if (!before.isEmpty())
        manager->setProfile(before);
    // Made after the starting profile is set, so that the count covers the tested call alone.
    QSignalSpy changed(manager, &ProfileManager::activeProfileChanged);

    manager->setProfile(argument);

    QCOMPARE(changed.count(), signalled ? 1 : 0);
    QCOMPARE(storedId(), stored);
    QCOMPARE(manager->getActiveProfile().id, activeId);
}

void TstProfileManager::builtInProfilesAreReadAsWritten()
{
    ProfileManager* manager = ProfileManager::getInstance();

    manager->setProfile(kSivrano);
    Profile p = manager->getActiveProfile();
    QCOMPARE(p.name, QStringLiteral("Sivrano"));
    QCOMPARE(p.primaryColor, QStringLiteral("#002A5A"));
    QVERIFY(p.darkBackgroundContrastColor.isEmpty());
    QVERIFY(p.tamseloLogo.isEmpty());
    QCOMPARE(p.canBeDisabled, false);
    // Written as 1 in the table: it locks the settings.
    QCOMPARE(p.disableSettings, true);
    // keys() gives the names sorted, so this holds whatever order the table lists them in.
    QCOMPARE(p.socialMedia.keys(),
             QStringList({"business", "community", "microblog", "photos", "videos"}));

    manager->setProfile(kDebug);
    p = manager->getActiveProfile();
    QVERIFY(p.showDebugItems && p.showRepairsItems && p.showTestersDebugItems);
    // 4294967295 does not fit a signed 32-bit number and reads as none.
    QCOMPARE(p.profileCapabilities, 0);
    QCOMPARE(p.canBeDisabled, true);
    QCOMPARE(p.disableSettings, false);

    // The template cannot be activated; written into the store by other
    // means it shows what a full entry gives.
    storeId(QStringLiteral("9786"));
    p = manager->getActiveProfile();
    QCOMPARE(p.name, QStringLiteral("Sample Company"));
    QCOMPARE(p.socialMedia.keys(),
             QStringList({"business", "chat", "community", "films", "livestream", "messenger",
                          "microblog", "photos", "shortvideo", "videos"}));
    QCOMPARE(p.relatedUrls.keys(), QStringList({"Contact", "Support"}));
}

void TstProfileManager::storedIdDecidesTheActiveProfile_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("activeId");
    QTest::newRow("nothing stored") << QString() << QString();
    QTest::newRow("zero") << QStringLiteral("0") << QString();
    QTest::newRow("00 reads as zero") << QStringLiteral("00") << QString();
    QTest::newRow("profile gone from the table") << QStringLiteral("retired-partner") << QString();
    QTest::newRow("a profile") << kOstmer << kOstmer;
}

void TstProfileManager::storedIdDecidesTheActiveProfile()
{
    QFETCH(QString, stored);
    QFETCH(QString, activeId);
    if (!stored.isEmpty())
        storeId(stored);
    const Profile p = ProfileManager::getInstance()->getActiveProfile();
    QCOMPARE(p.id, activeId);
    // No active profile is an empty Profile, not an error, so the other members must be empty,
    // false or 0 along with the id.
    if (activeId.isEmpty()) {
        QVERIFY(p.name.isEmpty() && p.logo.isEmpty() && p.pidsShow.isEmpty() &&
                p.socialMedia.isEmpty() && !p.canBeDisabled && p.profileCapabilities == 0);
    }
}

void TstProfileManager::tableKeysAndTheirReadings()
{
    // A manager of its own for the fixture table, yet it writes to the same store as the shared
    // instance, which is why storedId() shows its choice.
    ProfileManager manager(kFixture);
    manager.setProfile(QStringLiteral("MIXED-case"));
    Profile p = manager.getActiveProfile();
    QCOMPARE(p.id, QStringLiteral("mixed-case"));
    QCOMPARE(storedId(), QVariant(QStringLiteral("mixed-case")));
    QCOMPARE(p.profileCapabilities, 7);
    QCOMPARE(p.disableSettings, true);
    QCOMPARE(p.canBeDisabled, true);
    // A later entry of the same name wins; the map is ordered by name.
    QCOMPARE(p.relatedUrls.keys(), QStringList({"Contact", "Support"}));
    QCOMPARE(p.relatedUrls.value("Support").toString(), QStringLiteral("https://three.example"));
    QCOMPARE(p.socialMedia.keys(), QStringList({"videosite"}));
    // One string instead of a list; a number is read as hexadecimal digits.
    QCOMPARE(bounds(p.pidsHide), (Ranges{{0x150, 0x150}}));
    QCOMPARE(bounds(p.pidsShow), (Ranges{{0x100, 0x1FF}, {0x10, 0x10}}));

    // Nothing of the first entry may stay behind: the capabilities go from 7 to 0 and both flags
    // from true to false.
    manager.setProfile(QStringLiteral("fractional"));
    p = manager.getActiveProfile();
    QCOMPARE(p.profileCapabilities, 0);
    QCOMPARE(p.canBeDisabled, false);
    QCOMPARE(p.disableSettings, false);
}

void TstProfileManager::showProduct_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("productId");
    // Where a range decides, def is the opposite of the expected result, so the default cannot
    // pass for the range's work.
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("shown");

    const QString builtIn = QString::fromLatin1(ProfileManager::PROFILESPATH);
    QTest::newRow("ostmer: in range") << builtIn << kOstmer << 0xA37E << false << true;
    QTest::newRow("ostmer: upper bound") << builtIn << kOstmer << 0xA37F << false << true;
    QTest::newRow("ostmer: past range") << builtIn << kOstmer << 0xA380 << false << false;
    QTest::newRow("no profile: default true") << builtIn << QString() << 0xA37E << true << true;
    QTest::newRow("no profile: default false") << builtIn << QString() << 0xA37E << false << false;
    // 0x150 lies in the shown range 0x100 to 0x1FF and is also the one hidden id, so the hidden
    // list has to win; 0x151 is only in the shown range.
    QTest::newRow("hidden beats shown")
        << kFixture << QStringLiteral("mixed-case") << 0x150 << true << false;
    QTest::newRow("shown beats default")
        << kFixture << QStringLiteral("mixed-case") << 0x151 << false << true;
}

void TstProfileManager::showProduct()
{
    QFETCH(QString, table);
    QFETCH(QString, profile);
    QFETCH(int, productId);
    QFETCH(bool, def);
    QFETCH(bool, shown);

    ProfileManager manager(table);
    if (!profile.isEmpty())
        manager.setProfile(profile);
    QCOMPARE(manager.showProduct(productId, def), shown);
}

void TstProfileManager::splitAndAddPid_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Ranges>("expected");

    // 0x30 is above 0x25, and the walk stops there: 0x40:0x50 is sound but is not added, while
    // 0x10:0x20 from before stays.
    QTest::newRow("reversed drops itself and the rest")
        << QStringList{"0x10:0x20", "0x30:0x25", "0x40:0x50"} << Ranges{{0x10, 0x20}};
    QTest::newRow("single id") << QStringList{"0x0300"} << Ranges{{0x300, 0x300}};
    QTest::newRow("no prefix") << QStringList{"a37d:A37F"} << Ranges{{0xA37D, 0xA37F}};
    QTest::newRow("not a number reads as 0") << QStringList{"zz:0x10"} << Ranges{{0, 0x10}};
    // 0x1A37D keeps its low 16 bits, 0xA37D. The product lists of a settings file treat such an id
    // differently and refuse it.
    QTest::newRow("low 16 bits kept") << QStringList{"0x1A37D"} << Ranges{{0xA37D, 0xA37D}};
    QTest::newRow("wider than 32 bits reads as 0")
        << QStringList{"0x100000000:0x5"} << Ranges{{0, 5}};
    QTest::newRow("empty list") << QStringList{} << Ranges{};
}

void TstProfileManager::splitAndAddPid()
{
    QFETCH(QStringList, texts);
    QFETCH(Ranges, expected);
    QVariantList ranges{range(1, 2)};
    ProfileManager::splitAndAddPid(texts, ranges);
    // Appended to what the list held.
    QCOMPARE(bounds(ranges), (Ranges{{1, 2}} + expected));
}

void TstProfileManager::isProductInRangeSkipsForeignElements()
{
    // Read as a range, the text would cover 0x21 as well, so the refusal of 0x21 shows that only
    // ProductRange elements count.
    const QVariantList ranges{QStringLiteral("0x0:0xFFFF"), 42, range(0x10, 0x20)};
    QVERIFY(ProfileManager::isProductInRange(ranges, 0x10));
    QVERIFY(ProfileManager::isProductInRange(ranges, 0x20));
    QVERIFY(!ProfileManager::isProductInRange(ranges, 0x21));
    QVERIFY(!ProfileManager::isProductInRange({}, 0));
}

void TstProfileManager::unreadableTableKeepsWhatWasLoaded()
{
    // No table could be loaded, so the id is unknown, setProfile() ignores it and no profile is
    // active.
    ProfileManager missing(QStringLiteral("/nonexistent/profiles.json"));
    missing.setProfile(kSivrano);
    QCOMPARE(missing.getActiveProfile().id, QString());

    ProfileManager manager(kFixture);
    QTemporaryFile broken;
    QVERIFY(broken.open());
    broken.write("{ not json");
    broken.close();
    // Neither the broken file nor the empty path may clear the table, so mixed-case is still found
    // below and the change is signalled.
    manager.init(broken.fileName());
    manager.init(QString());
    QSignalSpy changed(&manager, &ProfileManager::activeProfileChanged);
    manager.setProfile(QStringLiteral("mixed-case"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager.getActiveProfile().name, QStringLiteral("Fixture"));
}

void TstProfileManager::activeProfileReadableFromQmlMetaObject()
{
    ProfileManager* manager = ProfileManager::getInstance();
    manager->setProfile(kRepairs);
    // Read by name through the meta object, the way QML does it.
    const QVariant value = manager->property("activeProfile");
    QCOMPARE(value.metaType(), QMetaType::fromType<Profile>());
    const QMetaObject& meta = Profile::staticMetaObject;
    // The order pages and the style singleton rely on.
    QCOMPARE(QString::fromLatin1(meta.property(0).name()), QStringLiteral("id"));
    QCOMPARE(QString::fromLatin1(meta.property(7).name()), QStringLiteral("profileCapabilities"));
    // QML sees a bool here, although the C++ member holds a number, 7 for the fixture entry.
    QCOMPARE(meta.property(7).metaType(), QMetaType::fromType<bool>());
    QCOMPARE(meta.property(21).name(), "socialMedia");
    const Profile p = value.value<Profile>();
    // Profile is a gadget, not a QObject, so the property is read from a pointer to the local
    // copy.
    QCOMPARE(meta.property(10).readOnGadget(&p).toString(), QStringLiteral("#FF7427"));
}

void TstProfileManager::linkRequestWaitsForTheUser_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("name");
    QTest::newRow("another profile") << kRepairs << kSivrano.toUpper() << true << "Sivrano";
    // A pending switch-off has an empty name, the same as no request at all, so callers need
    // profileRequestPending() to tell the two apart.
    QTest::newRow("switch off") << kRepairs << "0" << true << "";
    QTest::newRow("the active one") << kSivrano << kSivrano << false << "";
    QTest::newRow("off while off")
        << "0" << QString::fromLatin1(ProfileManager::SWITCH_OFF_CODE) << false << "";
    QTest::newRow("unknown") << kRepairs << "not-a-profile" << false << "";
    QTest::newRow("template") << kRepairs << "9786" << false << "";
}

void TstProfileManager::linkRequestWaitsForTheUser()
{
    QFETCH(QString, active);
    QFETCH(QString, requested);
    QFETCH(bool, pending);
    QFETCH(QString, name);
    ProfileManager manager;
    manager.setProfile(active);
    const QString before = manager.getActiveProfile().id;
    QSignalSpy changed(&manager, &ProfileManager::activeProfileChanged);

    manager.requestProfile(requested);
    QCOMPARE(manager.profileRequestPending(), pending);
    QCOMPARE(manager.requestedProfileName(), name);
    QCOMPARE(manager.getActiveProfile().id, before);
    QCOMPARE(changed.count(), 0);

    // Declined: nothing changes.
    manager.rejectProfileRequest();
    QVERIFY(!manager.profileRequestPending());
    // Confirming after a refusal must do nothing: the refused request is gone and there is nothing
    // left to confirm.
    manager.confirmProfileRequest();
    QCOMPARE(manager.getActiveProfile().id, before);
    QCOMPARE(changed.count(), 0);

    // Confirmed: the requested profile is active.
    manager.requestProfile(requested);
    manager.confirmProfileRequest();
    QVERIFY(!manager.profileRequestPending());
    QCOMPARE(changed.count(), pending ? 1 : 0);
    // An empty name on a pending row means switching off, so no id is expected. Otherwise the id
    // is the requested one in small letters, as Sivrano's is asked for in capitals.
    if (pending)
        QCOMPARE(manager.getActiveProfile().id, name.isEmpty() ? QString() : requested.toLower());
}

void TstProfileManager::secondProcessReadsTheActiveProfile_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("partner") << kSivrano << QStringLiteral("Sivrano");
    QTest::newRow("repairs") << kRepairs << QStringLiteral("Repairs");
    QTest::newRow("switched off") << QStringLiteral("0") << QString();
}

void TstProfileManager::secondProcessReadsTheActiveProfile()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    // A different profile is set first, so the child can only print the expected name if the last
    // call reached the store on disk.
    ProfileManager::getInstance()->setProfile(kOstmer);
    ProfileManager::getInstance()->setProfile(id);

    // This very test program, started in its reading role on the same store.
    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--print-active-profile")});
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.exitCode(), 0);
    // Trimming takes off the line end; with the profile switched off that is all the child prints.
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), name);
}

// QSettings objects made without arguments take their file from these two names, so this has to
// run before the first of them in either role.
static void useTestStore()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_profilemanager"));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Settled before the test object exists, so the child prints and ends without starting the
    // tests, and with them another child.
    if (app.arguments().contains(QStringLiteral("--print-active-profile"))) {
        useTestStore();
        QTextStream(stdout) << ProfileManager::getInstance()->getActiveProfile().name << '\n';
        return 0;
    }
    TstProfileManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_profilemanager.moc"

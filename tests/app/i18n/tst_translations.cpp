#include "app/i18n/Translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {
// A numbered text that the settings manager shows, in the three languages at hand.
const char* const kContext = "SettingsManager";
const char* const kSource = "#%1 Invalid settings file";
const QString kEnglish = QStringLiteral("#%1 Invalid settings file");
const QString kGerman = QStringLiteral("#%1 Ungültige Einstellungsdatei");
const QString kDutch = QStringLiteral("#%1 Ongeldig instellingenbestand");

QString shownText()
{
    return QCoreApplication::translate(kContext, kSource);
}

// A button text of Qt's own dialogs, from the system's Qt translations.
QString qtCancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

QString qtCancelIn(const QString& text)
{
    if (text == kGerman)
        return QStringLiteral("Abbrechen");
    if (text == kDutch)
        return QStringLiteral("Annuleren");
    return QStringLiteral("Cancel");
}

QVariant storedLanguage()
{
    return QSettings().value(QLatin1String(Translations::settingsKey));
}

bool systemIs(const char* language)
{
    return QLocale::system().name().startsWith(QLatin1String(language));
}

// Every language the resources carry. The settings page offers all but pt,
// ro, sv and fi, which apply through "auto".
const char* const kLanguages[] = {"cs", "da", "de", "en", "es", "fi", "fr", "it", "ja", "ko",
                                  "nl", "pl", "pt", "ro", "ru", "sv", "tr", "uk", "vi", "zh"};

// Languages whose translators have not finished yet, from the one list in
// tests/app/i18n/CMakeLists.txt; their page texts may still be English.
QStringList languagesInProgress()
{
    return QStringLiteral(TC_LANGUAGES_IN_PROGRESS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstStartWithSystemLanguageThatHasAFile();
    void firstStartWithSystemLanguageWithoutAFile();
    void storedChoiceWinsOverSystem_data();
    void storedChoiceWinsOverSystem();
    void switchAtRunTime_data();
    void switchAtRunTime();
    void choiceSurvivesRestart();
    void qtTextsFollowChoiceBesideWindowEngine_data();
    void qtTextsFollowChoiceBesideWindowEngine();
    void qmlBindingsFollowSwitch_data();
    void qmlBindingsFollowSwitch();
    void everyLanguageLoads_data();
    void everyLanguageLoads();
    void systemLanguageOffListApplies();
};

void TstTranslations::initTestCase()
{
    // Each ctest entry has its own XDG config home, so the two runs of this
    // binary never share a settings file.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_translations"));
}

void TstTranslations::init()
{
    QSettings().clear();
}

void TstTranslations::firstStartWithSystemLanguageThatHasAFile()
{
    if (!systemIs("de"))
        QSKIP("needs a German system locale (LC_ALL=de_DE.UTF-8 LANGUAGE=de)");
    Translations translations;
    QCOMPARE(shownText(), kGerman);
    QCOMPARE(translations.selectedLanguage(), QStringLiteral("auto"));
    QCOMPARE(storedLanguage(), QVariant(QStringLiteral("auto")));
}

void TstTranslations::firstStartWithSystemLanguageWithoutAFile()
{
    if (!systemIs("el"))
        QSKIP("needs a Greek system locale (LC_ALL=el_GR.UTF-8 LANGUAGE=el)");
    Translations translations;
    QSignalSpy changed(&translations, &Translations::languageChanged);
    QCOMPARE(shownText(), kEnglish);
    QCOMPARE(translations.selectedLanguage(), QString());
    QVERIFY(!storedLanguage().isValid());
    // English numerus forms, not the source's "(s)", without a language.
    QCOMPARE(
        QCoreApplication::translate("AlertNotificationDrawer", "%n Notification(s)", nullptr, 1),
        QStringLiteral("1 Notification"));
    QCOMPARE(
        QCoreApplication::translate("AlertNotificationDrawer", "%n Notification(s)", nullptr, 3),
        QStringLiteral("3 Notifications"));

    // The system language keyword still changes nothing: there is no file.
    translations.setToSystemLanguage();
    translations.selectLanguage(QStringLiteral("auto"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!storedLanguage().isValid());

    // An explicit choice works whatever the system speaks.
    translations.selectLanguage(QStringLiteral("de"));
    QCOMPARE(shownText(), kGerman);
    QCOMPARE(changed.count(), 1);
}

void TstTranslations::storedChoiceWinsOverSystem_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    QTest::newRow("auto follows the system") << "auto" << kGerman << "auto";
    QTest::newRow("stored code beats the system") << "nl" << kDutch << "nl";
    QTest::newRow("region falls back to the bare language") << "nl_BE" << kDutch << "nl_BE";
    QTest::newRow("unknown code: English") << "xx" << kEnglish << "";
    QTest::newRow("AUTO is a code, not the keyword") << "AUTO" << kEnglish << "";
}

void TstTranslations::storedChoiceWinsOverSystem()
{
    if (!systemIs("de"))
        QSKIP("needs a German system locale to tell the system from the stored choice");
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    QSettings().setValue(QLatin1String(Translations::settingsKey), stored);
    Translations translations;
    QCOMPARE(shownText(), text);
    QCOMPARE(translations.selectedLanguage(), selected);
    // A choice without a file is kept so the next start tries it again.
    QCOMPARE(storedLanguage(), QVariant(stored));
}

void TstTranslations::switchAtRunTime_data()
{
    QTest::addColumn<QString>("stored"); // choice at start, empty for none
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<int>("emitted");

    QTest::newRow("de to nl") << "de"
                              << "nl" << kDutch << "nl"
                              << "nl" << 1;
    QTest::newRow("nl to de") << "nl"
                              << "de" << kGerman << "de"
                              << "de" << 1;
    QTest::newRow("same language again") << "de"
                                         << "de" << kGerman << "de"
                                         << "de" << 1;
    QTest::newRow("region code") << "nl"
                                 << "de_AT" << kGerman << "de_AT"
                                 << "de_AT" << 1;
    // No file: English shown, but the last applied choice is neither
    // replaced nor forgotten. The bindings must still be read again, or the
    // pages keep showing the previous language.
    QTest::newRow("unknown code after de") << "de"
                                           << "xx" << kEnglish << "de"
                                           << "de" << 1;
    QTest::newRow("AUTO after nl") << "nl"
                                   << "AUTO" << kEnglish << "nl"
                                   << "nl" << 1;
    // Nothing was translated before, so nothing changed.
    QTest::newRow("unknown code after unknown") << "xx"
                                                << "yy" << kEnglish << ""
                                                << "xx" << 0;
    QTest::newRow("English start to nl") << "xx"
                                         << "nl" << kDutch << "nl"
                                         << "nl" << 1;
}

void TstTranslations::switchAtRunTime()
{
    QFETCH(QString, stored);
    QFETCH(QString, pick);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, storedAfter);
    QFETCH(int, emitted);

    QSettings().setValue(QLatin1String(Translations::settingsKey), stored);
    Translations translations;
    QSignalSpy changed(&translations, &Translations::languageChanged);

    translations.selectLanguage(pick);
    QCOMPARE(shownText(), text);
    // Qt's own texts switch with the program's.
    QCOMPARE(qtCancelText(), qtCancelIn(text));
    QCOMPARE(translations.selectedLanguage(), selected);
    QCOMPARE(storedLanguage(), QVariant(storedAfter));
    QCOMPARE(changed.count(), emitted);
    QCOMPARE(translations.translationEvent(), QString());
}

void TstTranslations::choiceSurvivesRestart()
{
    {
        Translations first;
        first.selectLanguage(QStringLiteral("nl"));
        QCOMPARE(shownText(), kDutch);
    }
    // The translator went with its owner.
    QCOMPARE(shownText(), kEnglish);

    Translations second;
    QCOMPARE(second.selectedLanguage(), QStringLiteral("nl"));
    QCOMPARE(shownText(), kDutch);

    // "auto" is stored only when the system language has a file; otherwise
    // the previous choice stays for the next start.
    const bool systemHasFile = systemIs("de");
    second.selectLanguage(QStringLiteral("auto"));
    const QString expected = systemHasFile ? QStringLiteral("auto") : QStringLiteral("nl");
    QCOMPARE(storedLanguage(), QVariant(expected));
    QCOMPARE(second.selectedLanguage(), expected);
    QCOMPARE(shownText(), systemHasFile ? kGerman : kEnglish);
}

void TstTranslations::qtTextsFollowChoiceBesideWindowEngine_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pick"); // empty: none after the start
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn"); // a label of the widget file dialog

    QTest::newRow("English on a German system") << "en"
                                                << ""
                                                << "Cancel"
                                                << "Look in:";
    QTest::newRow("English after German") << "de"
                                          << "en"
                                          << "Cancel"
                                          << "Look in:";
    QTest::newRow("German after English") << "en"
                                          << "de"
                                          << "Abbrechen"
                                          << "Suchen in:";
    QTest::newRow("Dutch on a German system") << "nl"
                                              << ""
                                              << "Annuleren"
                                              << "Zoeken in:";
    QTest::newRow("unknown code after German") << "de"
                                               << "xx"
                                               << "Cancel"
                                               << "Look in:";
}

// The window's engine brings Qt's catalogue of the system language along on
// its first load; the buttons still speak the chosen language, both ways.
void TstTranslations::qtTextsFollowChoiceBesideWindowEngine()
{
    if (!systemIs("de"))
        QSKIP("needs a German system locale, whose Qt catalogue the engine loads");
    QFETCH(QString, stored);
    QFETCH(QString, pick);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);

    QSettings().setValue(QLatin1String(Translations::settingsKey), stored);
    QQmlApplicationEngine engine;
    Translations translations(&engine);
    engine.loadData("import QtQml\nQtObject {}\n");
    QCOMPARE(engine.rootObjects().size(), 1);
    if (!pick.isEmpty())
        translations.selectLanguage(pick);
    QCOMPARE(qtCancelText(), cancel);
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
}

void TstTranslations::qmlBindingsFollowSwitch_data()
{
    QTest::addColumn<bool>("engineGiven");
    QTest::newRow("translations without engine") << false;
    QTest::newRow("translations with engine") << true;
}

void TstTranslations::qmlBindingsFollowSwitch()
{
    QFETCH(bool, engineGiven);
    QSettings().setValue(QLatin1String(Translations::settingsKey), QStringLiteral("de"));

    QQmlEngine engine;
    Translations translations(engineGiven ? &engine : nullptr);
    engine.rootContext()->setContextProperty(QStringLiteral("Translations"), &translations);

    // qsTr() takes its context from the file name, as in the real page.
    QQmlComponent component(&engine);
    component.setData("import QtQml\n"
                      "QtObject {\n"
                      "    property string withEvent: qsTr(\"Restore device?\")"
                      " + Translations.translationEvent\n"
                      "    property string plain: qsTr(\"Restore device?\")\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/qml/settings/ToolBarActionsSettingsMain.qml")));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QCOMPARE(page->property("withEvent").toString(), QStringLiteral("Gerät wiederherstellen?"));

    translations.selectLanguage(QStringLiteral("nl"));
    QCOMPARE(page->property("withEvent").toString(), QStringLiteral("Apparaat herstellen?"));
    // A plain qsTr() binding is refreshed only by the engine: this shows
    // the first check does not pass by accident.
    QCOMPARE(page->property("plain").toString(), engineGiven
                                                     ? QStringLiteral("Apparaat herstellen?")
                                                     : QStringLiteral("Gerät wiederherstellen?"));

    translations.selectLanguage(QStringLiteral("xx"));
    QCOMPARE(page->property("withEvent").toString(), QStringLiteral("Restore device?"));
}

void TstTranslations::everyLanguageLoads_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : kLanguages)
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TstTranslations::everyLanguageLoads()
{
    QFETCH(QString, code);
    // Start from a language that is surely different, so that the switch is seen.
    QSettings().setValue(QLatin1String(Translations::settingsKey),
                         code == QLatin1String("de") ? QStringLiteral("nl") : QStringLiteral("de"));
    Translations translations;
    QSignalSpy changed(&translations, &Translations::languageChanged);

    translations.selectLanguage(code);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(translations.selectedLanguage(), code);
    QCOMPARE(storedLanguage(), QVariant(code));

    // A text of a page: English shows the source as it stands; a finished
    // language shows something else.
    const QString text =
        QCoreApplication::translate("ToolBarActionsSettingsMain", "Restore device?");
    if (code == QLatin1String("en"))
        QCOMPARE(text, QStringLiteral("Restore device?"));
    else if (!languagesInProgress().contains(code))
        QVERIFY2(text != QLatin1String("Restore device?"), qPrintable(text));
}

// Languages the settings list does not offer still apply through "auto" when
// the system speaks them; run with that system language by the ctest entries
// tst_translations_system_<code>.
void TstTranslations::systemLanguageOffListApplies()
{
    const QString code = qEnvironmentVariable("TC_SYSTEM_LANGUAGE");
    if (code.isEmpty())
        QSKIP("TC_SYSTEM_LANGUAGE names the system language of this run");
    QVERIFY(systemIs(qPrintable(code)));
    Translations translations;
    QCOMPARE(translations.selectedLanguage(), QStringLiteral("auto"));
    QCOMPARE(storedLanguage(), QVariant(QStringLiteral("auto")));
}

QTEST_GUILESS_MAIN(TstTranslations)
#include "tst_translations.moc"

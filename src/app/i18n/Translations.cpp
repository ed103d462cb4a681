#include "app/i18n/Translations.h"

#include "app/i18n/OptionTexts.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>
#include <QtQml/QQmlEngine>

Q_LOGGING_CATEGORY(lcTranslations, "kx.app.i18n")

namespace {
const QString kFolder = QStringLiteral(":/i18n");
const QString kBaseName = QStringLiteral("tamseloconnect");
const QString kPrefix = QStringLiteral("_");
// The catalogue that gathers Qt's modules (qtbase_xx, qtdeclarative_xx, ...).
const QString kQtBaseName = QStringLiteral("qt");
// The program's own translations of Qt's texts that the system's Qt
// catalogues lack (whole languages, the Qt Quick file dialog's labels).
const QString kQtGapsBaseName = QStringLiteral("tamseloconnect_qt");
} // namespace

Translations::Translations(QQmlEngine* engine, QObject* parent)
    : QObject(parent), m_translator(new QTranslator(this)), m_english(new QTranslator(this)),
      m_qt(new QTranslator(this)), m_qtGaps(new QTranslator(this)),
      m_optionTexts(new OptionTexts(this)), m_engine(engine)
{
    if (m_engine)
        QCoreApplication::instance()->installEventFilter(this);
    // Installed first, so the chosen language's translator, installed after
    // it, is asked first.
    if (m_english->load(kBaseName + kPrefix + QStringLiteral("en"), kFolder))
        QCoreApplication::installTranslator(m_english);
    else
        qCWarning(lcTranslations) << "no English translation in" << kFolder;
    const QString stored = QSettings().value(QLatin1String(settingsKey)).toString();
    if (stored.isEmpty() || stored == QLatin1String(systemLanguageName))
        setToSystemLanguage();
    else
        selectLanguage(stored);
}

void Translations::selectLanguage(const QString& language)
{
    // Case-sensitive on purpose: "AUTO" is an ordinary (unknown) language code.
    if (language == QLatin1String(systemLanguageName))
        setToSystemLanguage();
    else
        applyLocale(QLocale(language), language);
}

void Translations::setToSystemLanguage()
{
    applyLocale(QLocale::system(), QLatin1String(systemLanguageName));
}

void Translations::applyLocale(const QLocale& locale, const QString& name)
{
    // While the old language's translators are still in: the button boxes'
    // texts are recognised by the texts that language gives them.
    m_standardButtons.remember();
    const bool wasInstalled = m_installed;
    QCoreApplication::removeTranslator(m_translator);
    QCoreApplication::removeTranslator(m_qt);
    QCoreApplication::removeTranslator(m_qtGaps);
    m_installed = false;

    // Qt's lookup tries the locale's UI languages from the most specific tag
    // down to the bare language, so "de_AT" finds tamseloconnect_de.qm.
    if (!m_translator->load(locale, kBaseName, kPrefix, kFolder)) {
        // English source texts; the stored choice stays so the next start
        // tries it again.
        qCDebug(lcTranslations) << "no translation for" << name << "- showing English";
        // Texts that were translated a moment ago are English now: bindings
        // must be read again even though no language was applied.
        if (wasInstalled)
            notifyTextsChanged();
        return;
    }

    QCoreApplication::installTranslator(m_translator);
    // Only in the language of the program's own file, so pages never get
    // foreign buttons: a system that also speaks another language must not
    // lend its Qt catalogue, and English pages take Qt's built-in texts.
    // The program's own Qt texts go in before Qt's catalogue, which is
    // therefore asked first: they fill only its gaps.
    const QLocale::Language language = QLocale(m_translator->language()).language();
    if (language != QLocale::English) {
        if (loadInLanguage(m_qtGaps, locale, language, kQtGapsBaseName, kFolder))
            QCoreApplication::installTranslator(m_qtGaps);
        if (loadInLanguage(m_qt, locale, language, kQtBaseName,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(m_qt);
        else
            qCDebug(lcTranslations) << "no Qt translation for" << name;
    }
    m_installed = true;
    m_selectedLanguage = name;
    QSettings().setValue(QLatin1String(settingsKey), name);
    qCDebug(lcTranslations) << "language" << name << "from" << m_translator->filePath();
    notifyTextsChanged();
}

bool Translations::loadInLanguage(QTranslator* translator, const QLocale& locale,
                                  QLocale::Language language, const QString& baseName,
                                  const QString& folder)
{
    // The locale's languages in its own order (a system's list may name
    // several), each looked up from its most specific tag down.
    const QStringList tags = locale.uiLanguages();
    for (const QString& tag : tags) {
        const QLocale candidate(tag);
        if (candidate.language() == language &&
            translator->load(candidate, baseName, kPrefix, folder))
            return true;
    }
    return false;
}

bool Translations::eventFilter(QObject* watched, QEvent* event)
{
    // QQmlApplicationEngine installs Qt's catalogue of the system language
    // on its first load, above ours, so it would win whatever language is
    // chosen. Its translator is the engine's child; it goes again at once.
    if (event->type() == QEvent::LanguageChange && m_engine) {
        const auto foreign = m_engine->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
        for (QTranslator* translator : foreign) {
            if (QCoreApplication::removeTranslator(translator))
                qCDebug(lcTranslations) << "dropped the engine's" << translator->filePath();
        }
    }
    return QObject::eventFilter(watched, event);
}

QString Translations::localeName() const
{
    // The file's own language: a German system that asks for English shows
    // English texts, so its month names must be English too.
    if (m_installed && !m_translator->language().isEmpty())
        return m_translator->language();
    return QStringLiteral("en_US");
}

void Translations::followTexts(const QVariant& model, const QStringList& roles)
{
    m_optionTexts->follow(qobject_cast<QAbstractItemModel*>(model.value<QObject*>()), roles);
}

void Translations::notifyTextsChanged()
{
    // Before the signal, so bindings read the new option texts; the buttons
    // before the engine, so that a text a page binds itself has the last word.
    m_optionTexts->retranslate();
    m_standardButtons.retranslate();
    if (m_engine)
        m_engine->retranslate();
    emit languageChanged();
}

#pragma once

#include "app/i18n/StandardButtonTexts.h"

#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class OptionTexts;

QT_BEGIN_NAMESPACE
class QQmlEngine;
class QTranslator;
QT_END_NAMESPACE

/* The language of the user interface: follows the system language or the
 * choice stored under "appLanguage", installs the matching translation from
 * ":/i18n" into the application and tells QML when texts must be read again.
 * QML appends translationEvent (always empty) to every translated text so the
 * binding depends on languageChanged. GUI thread only. */
class Translations : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString translationEvent READ translationEvent NOTIFY languageChanged)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)

public:
    // With an engine, plain qsTr() bindings are refreshed as well on every change.
    explicit Translations(QQmlEngine* engine = nullptr, QObject* parent = nullptr);

    QString translationEvent() const { return {}; }
    // The name last applied with success: a language code or "auto"; empty
    // until a translation has been loaded.
    QString selectedLanguage() const { return m_selectedLanguage; }
    // The locale of the texts on screen, for the names that dates spell out
    // (Qt.locale(name)): the loaded translation's, "en_US" while English
    // shows. Numbers keep the system's notation.
    QString localeName() const;

    // A language code ("de", "de_AT"), or exactly "auto" for the system language.
    Q_INVOKABLE void selectLanguage(const QString& language);
    Q_INVOKABLE void setToSystemLanguage();
    // For option lists: the model's texts in these roles, marked with
    // QT_TR_NOOP() where the model is declared, follow every language change.
    // Anything but a list model (a plain array, say) is left alone.
    Q_INVOKABLE void followTexts(const QVariant& model, const QStringList& roles);

    static constexpr const char* settingsKey = "appLanguage";
    static constexpr const char* systemLanguageName = "auto";

signals:
    void languageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLocale(const QLocale& locale, const QString& name);
    // Loads the first of the locale's tags in that language that has a file.
    static bool loadInLanguage(QTranslator* translator, const QLocale& locale,
                               QLocale::Language language, const QString& baseName,
                               const QString& folder);
    void notifyTextsChanged();

    QTranslator* m_translator;
    // Beneath the chosen language, always: English numerus texts
    // ("%n Notification(s)") have their forms only in the English file.
    QTranslator* m_english;
    // Qt's own texts (dialog buttons, the file dialogs) in the same language,
    // from the system's Qt translations; none beside English.
    QTranslator* m_qt;
    // Beneath it, the program's translations of the Qt texts those lack.
    QTranslator* m_qtGaps;
    OptionTexts* m_optionTexts;
    StandardButtonTexts m_standardButtons;
    QPointer<QQmlEngine> m_engine;
    QString m_selectedLanguage;
    bool m_installed = false;
};

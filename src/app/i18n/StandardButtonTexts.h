#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QObject;
class QQmlEngine;
QT_END_NAMESPACE

/* The texts of the standard buttons (OK, Cancel, Discard, ...) that dialog
 * button boxes already on screen were given. A box sets them once, in the
 * language of the moment it was built, and keeps them through a language
 * switch; this carries each one over to the new language. Each button is
 * known by the standard button it is, not by its text: one language gives
 * Cancel and Abort one text, another Ignore and Discard. A text a page set
 * itself ("Trust" on an OK button) is left alone. GUI thread only. */
class StandardButtonTexts
{
public:
    // Before the translators change: the standard buttons of every window's
    // boxes and the texts the current language gives each standard button.
    void remember();
    // After: every remembered button that still shows its standard text gets
    // the current language's text of the same standard button.
    void retranslate();

private:
    struct Button
    {
        QPointer<QObject> button;
        int standardButton;
    };
    QList<Button> m_buttons;
    QPointer<QQmlEngine> m_engine;
    QHash<int, QString> m_texts; // by standard button
};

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
 * switch; this carries each one over to the new language. A text a page set
 * itself ("Trust" on an OK button) is left alone. GUI thread only. */
class StandardButtonTexts
{
public:
    // Before the translators change: the boxes of every window and the
    // standard texts of the language they show.
    void remember();
    // After: every button that still shows a remembered text gets the
    // current language's text of the same button.
    void retranslate();

private:
    QList<QPointer<QObject>> m_boxes;
    QPointer<QQmlEngine> m_engine;
    QList<QString> m_texts; // one per standard button, in a fixed order
};

#include "app/i18n/StandardButtonTexts.h"

#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>

namespace {

// Every standard button, so that one probe box shows the texts of them all.
const char* const kProbe = R"(import QtQuick.Controls
DialogButtonBox {
    standardButtons: DialogButtonBox.Ok | DialogButtonBox.Save | DialogButtonBox.SaveAll
        | DialogButtonBox.Open | DialogButtonBox.Yes | DialogButtonBox.YesToAll
        | DialogButtonBox.No | DialogButtonBox.NoToAll | DialogButtonBox.Abort
        | DialogButtonBox.Retry | DialogButtonBox.Ignore | DialogButtonBox.Close
        | DialogButtonBox.Cancel | DialogButtonBox.Discard | DialogButtonBox.Help
        | DialogButtonBox.Apply | DialogButtonBox.Reset | DialogButtonBox.RestoreDefaults
})";

bool isButtonBox(const QObject* object)
{
    return object->inherits("QQuickDialogButtonBox");
}

void collect(QObject* object, QSet<QObject*>& seen, QList<QPointer<QObject>>& boxes)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (isButtonBox(object))
        boxes.append(object);
    for (QObject* child : object->children())
        collect(child, seen, boxes);
    // Items made by views and loaders need not be their parent's QObject children.
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            collect(child, seen, boxes);
    }
}

// The buttons of a box, in its order.
QList<QObject*> buttons(QObject* box)
{
    QList<QObject*> out;
    const int count = box->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* button = nullptr;
        QMetaObject::invokeMethod(box, "itemAt", Q_RETURN_ARG(QQuickItem*, button), Q_ARG(int, i));
        if (button)
            out.append(button);
    }
    return out;
}

// The texts a new box shows now, one per standard button in the probe's
// order; empty when no box could be made.
QList<QString> currentTexts(QQmlEngine* engine)
{
    QList<QString> texts;
    if (!engine)
        return texts;
    QQmlComponent component(engine);
    component.setData(kProbe, QUrl());
    std::unique_ptr<QObject> probe(component.create());
    if (!probe)
        return texts;
    for (QObject* button : buttons(probe.get()))
        texts.append(button->property("text").toString());
    return texts;
}

} // namespace

void StandardButtonTexts::remember()
{
    m_boxes.clear();
    m_texts.clear();
    m_engine.clear();
    QSet<QObject*> seen;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
            collect(quickWindow->contentItem(), seen, m_boxes);
    }
    for (const QPointer<QObject>& box : std::as_const(m_boxes)) {
        if ((m_engine = qmlEngine(box)))
            break;
    }
    // No box on screen, no probe: most switches happen on the settings page
    // before any dialog was built.
    if (m_engine)
        m_texts = currentTexts(m_engine);
}

void StandardButtonTexts::retranslate()
{
    const QList<QString> texts = currentTexts(m_engine);
    QHash<QString, QString> next;
    QSet<QString> ambiguous;
    for (qsizetype i = 0; i < m_texts.size() && i < texts.size(); ++i) {
        // Two buttons that share a text in the old language but not in the
        // new one cannot tell which they were; they keep their text.
        const auto found = next.constFind(m_texts[i]);
        if (found != next.cend() && *found != texts[i])
            ambiguous.insert(m_texts[i]);
        next.insert(m_texts[i], texts[i]);
    }
    for (const QPointer<QObject>& box : std::as_const(m_boxes)) {
        if (!box)
            continue;
        for (QObject* button : buttons(box)) {
            const QString text = button->property("text").toString();
            const auto found = next.constFind(text);
            if (found != next.cend() && !ambiguous.contains(text) && *found != text)
                button->setProperty("text", *found);
        }
    }
    m_boxes.clear();
    m_texts.clear();
}

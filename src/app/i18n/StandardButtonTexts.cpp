#include "app/i18n/StandardButtonTexts.h"

#include <QtCore/QMetaMethod>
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

void collect(QObject* object, QSet<QObject*>& seen, QList<QObject*>& boxes)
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

// The flags a box's standardButtons take that stand for one button each:
// single bits (the type's first and last aliases fall out as repeats).
QList<int> standardButtonFlags(const QObject* box)
{
    const QMetaObject* meta = box->metaObject();
    const QMetaEnum flags = meta->property(meta->indexOfProperty("standardButtons")).enumerator();
    QList<int> out;
    for (int i = 0; i < flags.keyCount(); ++i) {
        const int value = flags.value(i);
        if (value > 0 && (value & (value - 1)) == 0 && !out.contains(value))
            out.append(value);
    }
    return out;
}

// The box's button for one standard button, null when it has none. The box
// declares the lookup with Qt's own enumeration type, whose header is not
// public: the call passes the flag as the int that type is.
QObject* standardButton(QObject* box, int flag)
{
    const QMetaObject* meta = box->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != "standardButton" || method.parameterCount() != 1)
            continue;
        QObject* button = nullptr;
        method.invoke(box, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), &button),
                      QGenericArgument(method.parameterTypes().constFirst().constData(), &flag));
        return button;
    }
    return nullptr;
}

// The texts a new box shows now, by standard button; empty when no box could
// be made.
QHash<int, QString> currentTexts(QQmlEngine* engine)
{
    QHash<int, QString> texts;
    if (!engine)
        return texts;
    QQmlComponent component(engine);
    component.setData(kProbe, QUrl());
    std::unique_ptr<QObject> probe(component.create());
    if (!probe)
        return texts;
    for (int flag : standardButtonFlags(probe.get())) {
        if (QObject* button = standardButton(probe.get(), flag))
            texts.insert(flag, button->property("text").toString());
    }
    return texts;
}

} // namespace

void StandardButtonTexts::remember()
{
    m_buttons.clear();
    m_texts.clear();
    m_engine.clear();
    QSet<QObject*> seen;
    QList<QObject*> boxes;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
            collect(quickWindow->contentItem(), seen, boxes);
    }
    // No box on screen, no probe: most switches happen on the settings page
    // before any dialog was built.
    if (boxes.isEmpty())
        return;
    for (QObject* box : std::as_const(boxes)) {
        if ((m_engine = qmlEngine(box)))
            break;
    }
    const QList<int> flags = standardButtonFlags(boxes.constFirst());
    for (QObject* box : std::as_const(boxes)) {
        for (int flag : flags) {
            if (QObject* button = standardButton(box, flag))
                m_buttons.append({button, flag});
        }
    }
    if (m_engine)
        m_texts = currentTexts(m_engine);
}

void StandardButtonTexts::retranslate()
{
    const QHash<int, QString> texts = currentTexts(m_engine);
    for (const Button& entry : std::as_const(m_buttons)) {
        if (!entry.button || !texts.contains(entry.standardButton))
            continue;
        if (entry.button->property("text").toString() == m_texts.value(entry.standardButton))
            entry.button->setProperty("text", texts.value(entry.standardButton));
    }
    m_buttons.clear();
    m_texts.clear();
}

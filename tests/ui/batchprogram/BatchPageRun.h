#pragma once

// What the batch page tests share: the types the page needs registered, the
// page pushed onto the harness window's stack, and the rows of its job list.

#include "devices/models/KxQItemServiceFilter.h"
#include "settings/SettingsManager.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

namespace batchpage {

inline void registerTypes()
{
    qmlRegisterType<KxQItemServiceFilter>("com.tamselo.tamselo_connect", 1, 0,
                                          "KxQItemFilteredList");
    qmlRegisterType<SettingsManager>("com.tamselo.tamselo_connect", 1, 0, "ProductSettingsManager");
}

// The batch page pushed by the window, once it is on top; null when it
// never came, with `why` set.
inline QQuickItem* push(ScannedDeviceBackend& backend, int timeoutMs, QString* why)
{
    QQmlComponent page(backend.engine.get());
    page.setData("import QtQuick\nimport qml\nPageBatchProgram {}\n",
                 QUrl(QStringLiteral("qrc:/qml/batch_e2e.qml")));
    if (!page.isReady()) {
        *why = page.errorString();
        return nullptr;
    }
    QVariant pushed;
    if (!QMetaObject::invokeMethod(backend.window.get(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                                   Q_ARG(QVariant, QVariant::fromValue(&page)))) {
        *why = QStringLiteral("the window has no pushPage()");
        return nullptr;
    }
    QQuickItem* top = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                top = backend.stackTop();
                return top && top->metaObject()->indexOfProperty("deviceModel") >= 0;
            },
            timeoutMs)) {
        *why = QStringLiteral("the batch page never came on top");
        return nullptr;
    }
    return top;
}

// One role of every record of the job list, in the list's order.
inline QVariantList rowsOf(QObject* list, const char* role)
{
    QVariantList out;
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QJSValue row;
        QMetaObject::invokeMethod(list, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, i));
        out << row.property(QString::fromLatin1(role)).toVariant();
    }
    return out;
}

} // namespace batchpage

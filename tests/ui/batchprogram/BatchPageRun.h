#pragma once

// What the batch page tests share: the types the page needs registered, the
// page pushed onto the harness window's stack, and the rows of its job list.

#include "devices/models/KxQItemServiceFilter.h"
#include "settings/FileManager.h"
#include "settings/SettingsManager.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace batchpage {

inline void registerTypes()
{
    qmlRegisterType<KxQItemServiceFilter>("com.tamselo.tamselo_connect", 1, 0,
                                          "KxQItemFilteredList");
    qmlRegisterType<SettingsManager>("com.tamselo.tamselo_connect", 1, 0, "ProductSettingsManager");
}

// The batch page (or the phones' page, `type`) pushed by the window, once it
// is on top; null when it never came, with `why` set.
inline QQuickItem* push(ScannedDeviceBackend& backend, int timeoutMs, QString* why,
                        const char* type = "PageBatchProgram")
{
    QQmlComponent page(backend.engine.get());
    page.setData(QByteArray("import QtQuick\nimport qml\n") + type + " {}\n",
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

// The harness window over `backend` with the batch's settings manager and
// file handler published, and the page `type` pushed; its job list in
// `list`. Empty, or why not.
inline QString openPage(ScannedDeviceBackend& backend, DesktopColorScheme& colorScheme,
                        SettingsManager& settingsManager, FileManager& files, int timeoutMs,
                        QQuickItem** page, QObject** list, const char* type = "PageBatchProgram")
{
    QString why = backend.openWindow(colorScheme, tcSourceFile(TC_HARNESS_QML));
    if (!why.isEmpty())
        return why;
    QQmlContext* context = backend.engine->rootContext();
    context->setContextProperty(QStringLiteral("SettingsManager"), &settingsManager);
    context->setContextProperty(QStringLiteral("FileHandler"), &files);
    if (!QTest::qWaitForWindowExposed(backend.quickWindow()))
        return QStringLiteral("the window was never shown");
    *page = push(backend, timeoutMs, &why, type);
    if (!*page)
        return why;
    *list = (*page)->property("deviceModel").value<QObject*>();
    return *list ? QString() : QStringLiteral("the page has no job list");
}

// A settings file of product `pid` holding `data`, written as `name` under
// `dir`; its path, or empty when it could not be written.
inline QString writeSettingsFile(const QString& dir, const QString& name, quint16 pid,
                                 const QJsonObject& data)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("productid"),
                                          QStringLiteral("0x%1").arg(pid, 0, 16)},
                                         {QStringLiteral("minfwversion"), QStringLiteral("0x100")},
                                         {QStringLiteral("appversion"), QStringLiteral("v6.40")},
                                         {QStringLiteral("structureversion"), 1},
                                         {QStringLiteral("data"), data}})
                   .toJson());
    return path;
}

// Serial units on new ptys, one of product `pids[i]` with serial number
// `serials[i]` each, sending no text blocks, and the scanner told of their
// ports. Empty, or why not.
inline QString openUnits(std::vector<std::unique_ptr<VuraviSimulator>>& sims,
                         const QList<quint16>& pids, const QStringList& serials,
                         const QString& table = QString())
{
    QStringList ports;
    for (qsizetype i = 0; i < pids.size(); ++i) {
        auto& sim = sims.emplace_back(std::make_unique<VuraviSimulator>());
        if (!table.isEmpty() && !sim->loadRegisters(table))
            return sim->errorString();
        sim->setProductId(pids.at(i));
        sim->setSerialNumber(serials.at(i));
        if (!sim->openPty())
            return sim->errorString();
        sim->setTextBlockInterval(0);
        ports << sim->portPath();
    }
    qputenv(KxDeviceScanner::ExtraPortsVariable, ports.join(QLatin1Char(':')).toLocal8Bit());
    return QString();
}

// A register id as the set command carries it: little-endian hex text.
inline QByteArray idText(quint16 id)
{
    return QByteArray::number(id & 0xFF, 16).rightJustified(2, '0').toUpper() +
           QByteArray::number(id >> 8, 16).rightJustified(2, '0').toUpper();
}

// The registers written to `sim` since its last clear, as idText() gives them.
inline QList<QByteArray> writtenRegisters(const VuraviSimulator& sim)
{
    QList<QByteArray> out;
    const QList<QByteArray> frames = sim.receivedFrames();
    for (const QByteArray& frame : frames)
        if (frame.startsWith(":8"))
            out << frame.mid(2, 4).toUpper();
    return out;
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

// What a batch page test over serial units keeps, in the order it must go:
// the page and its back end before the settings manager and the units it
// talks to, all of them before the home folder with the run's stores. A
// test class derives from it beside QObject.
class SerialRun
{
protected:
    // The run's stores under the home folder, the units (openUnits()), and
    // the batch page open over them within `timeoutMs`. Empty, or why not.
    // `table`: the units' register table, when not the simulator's own.
    QString openRun(const QString& applicationName, const QList<quint16>& pids,
                    const QStringList& serials, int timeoutMs, const QString& table = QString())
    {
        if (!m_home.isValid())
            return QStringLiteral("no home folder: ") + m_home.errorString();
        m_dictionary = ScannedDeviceBackend::prepareDevicePageRun(m_home.path(), applicationName);
        quickpage::registerDevicePageTypes();
        registerTypes();
        const QString opened = openUnits(m_sims, pids, serials, table);
        if (!opened.isEmpty())
            return opened;
        m_backend = std::make_unique<ScannedDeviceBackend>(
            m_dictionary, &m_serialOnly, QDir(m_home.path()).filePath(QStringLiteral("data")));
        m_settingsManager = std::make_unique<SettingsManager>(KxQItems::getRoot());
        return openPage(*m_backend, m_colorScheme, *m_settingsManager, m_files, timeoutMs, &m_page,
                        &m_list);
    }

    // The page's row of the unit `serial`; null when it has none.
    QQuickItem* rowOf(const QString& serial) const
    {
        auto* rows = m_page ? m_page->findChild<QQuickItem*>(QStringLiteral("rows")) : nullptr;
        // Repeater rows are visual children only.
        const QList<QQuickItem*> items = rows ? rows->childItems() : QList<QQuickItem*>();
        for (QQuickItem* item : items)
            if (item->property("serial").toString() == serial)
                return item;
        return nullptr;
    }

    // The service of that row's unit; empty when there is no row.
    QString uidOf(const QString& serial) const
    {
        QQuickItem* row = rowOf(serial);
        return row ? row->property("bindPrefix").toString() : QString();
    }

    // The file chosen for the batch of two units, then APPLY clicked; back
    // once the batch has ended.
    void applyFile(const QString& path, int timeoutMs)
    {
        for (auto& sim : m_sims)
            sim->clearReceived();
        QMetaObject::invokeMethod(m_page, "settingsFileSelected", Q_ARG(QVariant, path));
        QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{path, path}));
        auto* apply = m_page->findChild<QQuickItem*>(QStringLiteral("applyButton"));
        QVERIFY(apply);
        QTRY_VERIFY_WITH_TIMEOUT(apply->property("enabled").toBool(), timeoutMs);
        m_backend->click(apply);
        QTRY_VERIFY_WITH_TIMEOUT(m_list->property("busy").toBool(), timeoutMs);
        // A batch with an error stays in it, and only ends its running jobs.
        QTRY_VERIFY_WITH_TIMEOUT(!m_list->property("hasActiveJobs").toBool(), timeoutMs);
    }

    void closeRun()
    {
        m_page = nullptr;
        m_list = nullptr;
        m_backend.reset();
        m_settingsManager.reset();
        m_sims.clear();
    }

    QTemporaryDir m_home;
    KxregDictionary m_dictionary;
    std::vector<std::unique_ptr<VuraviSimulator>> m_sims;
    DesktopColorScheme m_colorScheme{false};
    SerialOnlyFactory m_serialOnly;
    std::unique_ptr<ScannedDeviceBackend> m_backend;
    std::unique_ptr<SettingsManager> m_settingsManager;
    FileManager m_files;
    QQuickItem* m_page = nullptr;
    QObject* m_list = nullptr;
};

} // namespace batchpage

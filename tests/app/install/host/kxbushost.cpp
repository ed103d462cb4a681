// An outside host of the bus libraries, built against their installed
// headers. "update PORT FILE" updates the interface or the units on PORT
// from a .vff file and exits with the result; "detect PORT" finds the units
// (those in their bootloaders too), prints each one's version number and
// exits with the result; "system PORT" connects the system
// configuration, prints the number of units it found and exits 0 once the
// item tree it was given holds the library's items as the same objects.
#include "kxbus_system/KxbusSystemConfig.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "kxbusupdater/VffUpdaterError.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/kxqitems/KxQItemsFromC.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

namespace {

// Bounded: a host that hears nothing from the library for a minute ends
// with a result of its own. A run that goes on, however slowly the machine
// lets it, is not cut short.
QTimer* gSilence = nullptr;

void heard()
{
    gSilence->start();
}

int runUpdate(const QString& port, const QString& file)
{
    KxbusUpdater& updater = KxbusUpdater::instance();
    QObject::connect(&updater, &KxbusUpdater::updateProgressChanged, heard);
    QObject::connect(&updater, &KxbusUpdater::updateUnitChanged, heard);
    QObject::connect(&updater, &KxbusUpdater::updateResultChanged, [](int result) {
        std::printf("result %d %s\n", result, qPrintable(VffUpdaterError::getDescription(result)));
        QCoreApplication::exit(result);
    });
    if (!updater.startUpdate(port, {file}))
        return 100;
    return QCoreApplication::exec();
}

int runDetection(const QString& port)
{
    KxbusUpdater& updater = KxbusUpdater::instance();
    QObject::connect(&updater, &KxbusUpdater::deviceDiscovered, [](uint32_t pid) {
        heard();
        std::printf("found %u\n", pid);
    });
    QObject::connect(&updater, &KxbusUpdater::updateResultChanged, [](int result) {
        std::printf("result %d %s\n", result, qPrintable(VffUpdaterError::getDescription(result)));
        QCoreApplication::exit(result);
    });
    if (!updater.startForcedDetection(port, false))
        return 100;
    return QCoreApplication::exec();
}

int runSystem(const QString& port)
{
    KxQItem* root =
        KxQItems::getRoot()->itemGetOrCreate(QStringLiteral("kxbus_host"), false, false);
    KxbusSystemConfig config(port, root);
    // The library's bridge and items are the host's tree's own: one item
    // tree for both, not a copy inside the library.
    KxQItem* services = root->itemGet(QStringLiteral("SystemConfig"));
    if (!services || !qobject_cast<KxQItemsFromC*>(services->producer())) {
        std::printf("the library's items are not in the host's tree\n");
        return 101;
    }
    KxQItem* count = services->itemGetOrCreate(QStringLiteral("NrOfDevices"), true, false);
    QObject::connect(count, &KxQItem::valueChanged, [](const QVariant& value) {
        if (value.toInt() > 0) {
            std::printf("units %d\n", value.toInt());
            QCoreApplication::exit(0);
        }
    });
    services->itemGetOrCreate(QStringLiteral("Connect"), true, false)->setValue(1);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(60000);
    QObject::connect(&silence, &QTimer::timeout, [] { QCoreApplication::exit(102); });
    gSilence = &silence;
    silence.start();
    if (args.size() == 4 && args.at(1) == QLatin1String("update"))
        return runUpdate(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == QLatin1String("detect"))
        return runDetection(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("system"))
        return runSystem(args.at(2));
    std::fprintf(stderr, "usage: kxbushost update PORT FILE | detect PORT | system PORT\n");
    return 2;
}

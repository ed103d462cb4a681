#pragma once

// The window run's back end for page tests over a simulated serial device:
// the hub, the item service, the real scanner limited to the ports named in
// the extra-ports variable, the product store, the local device list, and an
// engine with the context properties the pages read, holding the test's
// harness window. Torn down in the order the window run uses.

#include "DesktopColorScheme.h"
#include "DevicesFilter.h"
#include "DynamicHub.h"
#include "KxDeviceScanner.h"
#include "KxQItemListModel.h"
#include "KxQItemService.h"
#include "KxQItems.h"
#include "KxTransportFactory.h"
#include "KxregDictionary.h"
#include "ProductDb.h"
#include "ProductsHelper.h"
#include "QuickPageSetup.h"
#include "Translations.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include <memory>

class ScannedDeviceBackend
{
public:
    // `dictionary` must outlive the back end; `dataDir` holds the product store.
    ScannedDeviceBackend(const KxregDictionary& dictionary, KxTransportFactory* factory,
                         const QString& dataDir)
    {
        hub = std::make_unique<KxIf::DynamicHub>();
        service = std::make_unique<KxQItemService>(KxQItems::getRoot(), dictionary,
                                                   KxQItemService::Updaters());
        service->setPublisher(hub.get());
        hub->connect(static_cast<KxIf::SubscriberAbstract*>(service.get()));
        hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(service.get()));
        scanner = std::make_unique<KxDeviceScanner>(KxQItems::getRoot(), nullptr, hub.get(),
                                                    hub.get(), nullptr, factory);
        // Only the simulator: the machine's own ports stay out of the test.
        scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); });
        QObject::connect(service.get(), &KxQItemService::deviceRootItemSet, scanner.get(),
                         &KxDeviceScanner::deviceRootItemSet, Qt::DirectConnection);

        productDb = std::make_unique<ProductDb>(ProductDb::Location{dataDir, QString()});
        devices = std::make_unique<KxQItemListModel>(*KxQItems::getRoot(), *productDb);
        localDevices = std::make_unique<DevicesFilter>(
            DevicesFilter::ShowLocal, DevicesFilter::SortByName | DevicesFilter::SortKnownFirst);
        localDevices->setSourceModel(devices.get());
        translations = std::make_unique<Translations>();
    }

    ~ScannedDeviceBackend()
    {
        window.reset();
        engine.reset();
        scanner.reset();
        hub->clearSubscribers();
        hub->clearCtrlSubscribers();
        localDevices.reset();
        devices.reset();
        service.reset();
        productDb.reset();
    }

    ScannedDeviceBackend(const ScannedDeviceBackend&) = delete;
    ScannedDeviceBackend& operator=(const ScannedDeviceBackend&) = delete;

    // Creates the engine and the harness window over the back end; the
    // component's errors when the window could not be made.
    QString openWindow(DesktopColorScheme& colorScheme, const QString& harnessQml)
    {
        engine = std::make_unique<QQmlEngine>();
        quickpage::prepareEngine(*engine, colorScheme);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("ProductsHelper"), &productsHelper);
        context->setContextProperty(QStringLiteral("ProductDB"), productDb.get());
        context->setContextProperty(QStringLiteral("Translations"), translations.get());
        context->setContextProperty(QStringLiteral("DeviceDiscovery"), scanner.get());
        context->setContextProperty(QStringLiteral("localDevices"), localDevices.get());

        QQmlComponent component(engine.get(), QUrl::fromLocalFile(harnessQml));
        window.reset(component.create());
        if (!qobject_cast<QQuickWindow*>(window.get()))
            return component.errorString();
        return QString();
    }

    QQuickWindow* quickWindow() const { return qobject_cast<QQuickWindow*>(window.get()); }

    ProductsHelper productsHelper;
    std::unique_ptr<KxIf::DynamicHub> hub;
    std::unique_ptr<KxQItemService> service;
    std::unique_ptr<KxDeviceScanner> scanner;
    std::unique_ptr<ProductDb> productDb;
    std::unique_ptr<KxQItemListModel> devices;
    std::unique_ptr<DevicesFilter> localDevices;
    std::unique_ptr<Translations> translations;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> window;
};

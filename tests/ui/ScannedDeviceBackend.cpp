/*
 * Builds the item service, scanner, product store and device models around one hub, then shows
 * them to a QML harness window and finds and taps items in it. A run goes prepareDevicePageRun(),
 * whose dictionary the constructor needs, then openSimulator(), which publishes the port in an
 * environment variable, then the constructor, openWindow() and tapDeviceRow(). The parts hold
 * plain pointers to one another, so both the order of construction and that of the destructor
 * matter. The item searches walk the live visual tree and return pointers that the window owns.
 */
#include "tests/ui/ScannedDeviceBackend.h"

ScannedDeviceBackend::ScannedDeviceBackend(const KxregDictionary& dictionary,
                                           KxTransportFactory* factory, const QString& dataDir,
                                           const Between* between)
{
    hub = std::make_unique<KxIf::DynamicHub>();
    service = std::make_unique<KxQItemService>(
        KxQItems::getRoot(), dictionary, between ? between->updaters : KxQItemService::Updaters());
    if (between) {
        // The chain has to do the wiring of the other branch itself, both the service's publisher
        // and the hub's subscriber; only the control subscription below is common to both.
        between->chain(*hub, *service);
    } else {
        service->setPublisher(hub.get());
        hub->connect(static_cast<KxIf::SubscriberAbstract*>(service.get()));
    }
    // The service is a subscriber of two kinds, and the cast selects which one the hub registers.
    hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(service.get()));
    // The product store is also where Bluetooth keeps the peers' MAC
    // addresses and advertisement keys.
    productDb = std::make_unique<ProductDb>(ProductDb::Location{dataDir, QString()});
    scanner = std::make_unique<KxDeviceScanner>(KxQItems::getRoot(), productDb.get(), hub.get(),
                                                hub.get(), nullptr, factory);
    // Only the simulator: the machine's own ports stay out of the test.
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); });
    // Runs before the scanner is connected to the service, so no device root reaches it ahead of
    // this hook.
    if (between && between->beforeScan)
        between->beforeScan(*scanner);
    // Direct, so the scanner has handled the new root item by the time the service's emit returns.
    QObject::connect(service.get(), &KxQItemService::deviceRootItemSet, scanner.get(),
                     &KxDeviceScanner::deviceRootItemSet, Qt::DirectConnection);

    devices = std::make_unique<KxQItemListModel>(*KxQItems::getRoot(), *productDb);
    localDevices = std::make_unique<DevicesFilter>(
        DevicesFilter::ShowLocal, DevicesFilter::SortByName | DevicesFilter::SortKnownFirst);
    localDevices->setSourceModel(devices.get());
    translations = std::make_unique<Translations>();
}

KxregDictionary ScannedDeviceBackend::prepareDevicePageRun(const QString& home,
                                                           const QString& applicationName)
{
    // Set before the application is prepared and any store is opened, so that paths looked up
    // later fall under the home folder.
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home).filePath(QStringLiteral("data")).toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    quickpage::prepareApplication(applicationName);
    // Registered by the window run; every device page watches its updates.
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    qmlRegisterUncreatableType<ProductDb>("com.tamselo.tamselo_connect", 1, 0,
                                          "ProductDbDeviceStates", QStringLiteral("Enums only"));
    // The Trends tab's chart, made as soon as a device page loads its items.
    GraphHandler::registerQmlType();
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    return KxregDictionaryLoader::load(
        QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
        QStringLiteral(":/ext/shared-definitions/json/item_list.json"), nullptr, nullptr);
}

QString ScannedDeviceBackend::openSimulator(VuraviSimulator& sim, const QString& table)
{
    // An empty table skips loading and goes straight to opening the pty; on any failure the port
    // variable is left as it was.
    if ((!table.isEmpty() && !sim.loadRegisters(table)) || !sim.openPty())
        return sim.errorString();
    sim.setTextBlockInterval(0);
    qputenv(KxDeviceScanner::ExtraPortsVariable, sim.portPath().toLocal8Bit());
    return QString();
}

// Spelled out because members would otherwise go in reverse order of declaration, which destroys
// the product store before the scanner that holds a pointer to it. The hub and translations are
// left to go after this body.
ScannedDeviceBackend::~ScannedDeviceBackend()
{
    // The window's QML objects belong to this engine and have to go first.
    window.reset();
    engine.reset();
    scanner.reset();
    // The hub outlives the service, so its pointers to the service are dropped before the service
    // is.
    hub->clearSubscribers();
    hub->clearCtrlSubscribers();
    localDevices.reset();
    devices.reset();
    service.reset();
    productDb.reset();
}

QString ScannedDeviceBackend::openWindow(DesktopColorScheme& colorScheme, const QString& harnessQml)
{
    engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*engine, colorScheme);
    QQmlContext* context = engine->rootContext();
    // The context properties are in place before create(), since bindings are evaluated while the
    // window is made. The context does not own these objects.
    context->setContextProperty(QStringLiteral("ProductsHelper"), &productsHelper);
    context->setContextProperty(QStringLiteral("ProductDB"), productDb.get());
    context->setContextProperty(QStringLiteral("Translations"), translations.get());
    context->setContextProperty(QStringLiteral("DeviceDiscovery"), scanner.get());
    context->setContextProperty(QStringLiteral("localDevices"), localDevices.get());

    QQmlComponent component(engine.get(), QUrl::fromLocalFile(harnessQml));
    // The caller owns what create() returns; on an error that is null, which the cast below turns
    // into the error text.
    window.reset(component.create());
    if (!qobject_cast<QQuickWindow*>(window.get()))
        return component.errorString();
    return QString();
}

QQuickItem* ScannedDeviceBackend::tapDeviceRow(int timeoutMs, QString* why,
                                               const std::function<bool(QQuickItem*)>& rowReady)
{
    // Looks the row up afresh on each poll, as the list fills while qWaitFor() runs the event
    // loop. An empty rowReady accepts any row found.
    const auto ready = [this, &rowReady] {
        QQuickItem* row = deviceRow();
        return row && (!rowReady || rowReady(row));
    };
    if (!QTest::qWaitFor(ready, timeoutMs)) {
        *why = QStringLiteral("the device's row did not show");
        return nullptr;
    }
    click(deviceRow()->findChild<QQuickItem*>(QStringLiteral("tapArea")));
    // A stack view drops pointer events while its push transition runs,
    // which a loaded machine stretches past the first tap of a test.
    if (!QTest::qWaitFor(
            [this] {
                // Depth 2 is the list plus one page, so the tap must start from the list alone.
                // This wait has its own timeoutMs, so the call can take twice that in all.
                return stack()->property("depth").toInt() == 2 &&
                       !stack()->property("busy").toBool();
            },
            timeoutMs)) {
        *why = QStringLiteral("no page was pushed, or its push did not end");
        return nullptr;
    }
    return stackTop();
}

QQuickItem* ScannedDeviceBackend::deviceRow() const
{
    // Searches only the page on top, so the list is not found while another page covers it.
    QQuickItem* list =
        stackTop() ? stackTop()->findChild<QQuickItem*>(QStringLiteral("localDevicesListView"))
                   : nullptr;
    auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content)
        return nullptr;
    const QList<QQuickItem*> items = content->childItems();
    for (QQuickItem* item : items) {
        // The content item can hold children that are not rows; a property they lack reads as an
        // empty string or false and rules them out.
        if (item->property("bindPrefix")
                .toString()
                .startsWith(QLatin1String("com.duraraverodiz.")) &&
            item->isVisible() && item->property("validPid").toBool())
            return item;
    }
    return nullptr;
}

// Depth first, and from itself is not tested. A match inside an earlier sibling wins over a later
// sibling, and a hidden item hides everything below it.
QQuickItem* ScannedDeviceBackend::visibleItem(QQuickItem* from, const QString& name)
{
    const QList<QQuickItem*> children = from->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem* ScannedDeviceBackend::okButton(QObject* dialog)
{
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    const QList<QQuickItem*> buttons =
        footer ? footer->findChildren<QQuickItem*>() : QList<QQuickItem*>();
    for (QQuickItem* button : buttons) {
        // The signal check passes over a button's inner label, which can carry the same text but
        // has no clicked().
        if (button->isVisible() && button->metaObject()->indexOfSignal("clicked()") >= 0 &&
            button->property("text").toString().compare(QLatin1String("OK"), Qt::CaseInsensitive) ==
                0)
            return button;
    }
    return nullptr;
}

QStringList ScannedDeviceBackend::visibleTexts(QQuickItem* from, const QString& name)
{
    QStringList out;
    const QList<QQuickItem*> children = from->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            out << child->property("text").toString();
        // The search goes on below a match too, so nested items of the same name are all listed.
        out << visibleTexts(child, name);
    }
    // Sorted as text with duplicates kept, so "10" comes before "9"; the outermost call's sort
    // decides the final order.
    out.sort();
    return out;
}

QString ScannedDeviceFixture::openLinkedDevice(const QString& applicationName, const QString& table)
{
    const QString error = openDevice(applicationName, table);
    if (!error.isEmpty())
        return error;
    m_link = QDir(m_home.path()).filePath(QStringLiteral("ttySIM"));
    if (!m_sim->setLinkPath(m_link))
        return m_sim->errorString();
    // Replaces the pty path that openDevice() put there. It has to happen before startRun() makes
    // the scanner.
    qputenv(KxDeviceScanner::ExtraPortsVariable, m_link.toLocal8Bit());
    return QString();
}

bool ScannedDeviceFixture::plugInAgain()
{
    // The new pty may have another path, so the link is made again; the port variable still names
    // the link and needs no change. Needs openLinkedDevice() first, which sets m_link.
    return m_sim->openPty() && m_sim->setLinkPath(m_link);
}

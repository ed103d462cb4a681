/*
 * Takes one gateway from discovery to live data, whether it was found on the local network or in
 * the portal's installation list. On the portal path an RPC client connects first and the data
 * client follows; on the local path a web log-in yields a cookie and the data client carries the
 * commands as well. Data messages go on to mirror, which keeps the child devices, while register
 * requests and command replies go to commands. Connection errors pass through a retry counter per
 * client before they are reported. Clients are replaced, not reused, and disconnecting takes them
 * away from mirror and commands too.
 */
#include "gateway/OrlinGateway.h"

#include "devices/products/ProductsHelper.h"
#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayLog.h"
#include "gateway/MqttController.h"
#include "gateway/MqttRpcClientQt.h"
#include "gateway/QtMqttStack.h"
#include "security/websession/LocalSessionManager.h"

#include "transport/KxRegisterIds.h"
#include <algorithm>

namespace {
// Tags the Connecting messages of publishProgress, whose first payload byte is the percentage;
// sendCtrl sets no tag.
constexpr quint8 kTagProgress = 3;
} // namespace

// The shared part of the two public ways to create a gateway. It runs to its end before the bodies
// of the delegating constructors, so mirror and commands exist there already, but init must not
// count on identifier, hostAddress or the other fields those bodies fill in.
OrlinGateway::OrlinGateway(QtMqttStack& stack_, KxIf::SubscriberAbstract* subscriber,
                           KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                           const DupUpdateFinder* dupFinder_, const XupUpdateFinder* xupFinder_,
                           MqttController& controller, QObject* parent)
    : DiscoveredGateway(parent), stack(stack_), interfaceId(stack_.interfaceId()),
      dupFinder(dupFinder_), xupFinder(xupFinder_), mqttController(&controller)
{
    setSubscriber(subscriber);
    setCtrlSubscriber(ctrlSubscriber);
    init();
}

// A gateway seen on the local network. Only its address is known at first; name, identifier and
// ports follow in applyDescription. A non-null hostAddress is also what later selects the local
// path in connectToMqttRpcBroker and connectToDbusMqttBroker.
OrlinGateway::OrlinGateway(const QString& sender, const QString& location, QtMqttStack& stack_,
                           KxIf::SubscriberAbstract* subscriber,
                           KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                           const DupUpdateFinder* dupFinder_, const XupUpdateFinder* xupFinder_,
                           MqttController& controller, QObject* parent)
    : OrlinGateway(stack_, subscriber, ctrlSubscriber, dupFinder_, xupFinder_, controller, parent)
{
    hostAddress = QHostAddress(sender);
    tcDebug(lcKxGateway) << "OrlinGateway"
                         << "Local orlin gateway created" << sender << location;

    // Connected before the fetch starts, so that the result cannot be missed.
    connect(&descriptionFetch, &OrlinGatewayDescriptionFetch::fetched, this,
            &OrlinGateway::applyDescription);
    descriptionFetch.fetch(location, hostAddress);
}

// A gateway from the portal's installation list. hostAddress stays null, which selects the
// portal's brokers when connecting.
OrlinGateway::OrlinGateway(const QJsonObject& installation, QtMqttStack& stack_,
                           KxIf::SubscriberAbstract* subscriber,
                           KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                           const DupUpdateFinder* dupFinder_, const XupUpdateFinder* xupFinder_,
                           MqttController& controller, QObject* parent)
    : OrlinGateway(stack_, subscriber, ctrlSubscriber, dupFinder_, xupFinder_, controller, parent)
{
    // Going through QVariant accepts a JSON number as well as a string; QJsonValue::toString alone
    // would give an empty text for a number.
    identifier = installation.value(QLatin1String("identifier")).toVariant().toString();
    gatewayName = installation.value(QLatin1String("name")).toString();
    siteId = installation.value(QLatin1String("idSite")).toVariant().toString();
    bool ok = false;
    // The type is read as hexadecimal text and stored low byte first: "A0B1" puts 0xB1 in byte 1
    // and 0xA0 in byte 2. Text that does not parse gives product 0.
    const uint type =
        installation.value(QLatin1String("type")).toVariant().toString().toUInt(&ok, 16);
    const quint16 product = ok ? quint16(type & 0xFFFF) : 0;
    productIdRegister[1] = quint8(product & 0xFF);
    productIdRegister[2] = quint8(product >> 8);
    hasMqtt = installation.value(QLatin1String("has_mqtt")).toVariant().toBool();
    // Only a real JSON true counts here, unlike has_mqtt, which is converted. A missing value
    // leaves the gateway offline and therefore not connectable.
    online = installation.value(QLatin1String("online")).toBool(false);
    mqttHost = installation.value(QLatin1String("mqtt_host")).toString();
    isAdmin = installation.value(QLatin1String("is_admin")).toBool(false);
    favorite = installation.value(QLatin1String("favorite")).toVariant().toBool();
    model = ProductsHelper::modelFromType(product);
    isPortalGateway = true;
    // Sign-out and favorite changes concern portal gateways only, so a local gateway does not
    // listen to them.
    connect(mqttController.data(), &MqttController::qpnSignOutSuccess, this,
            &OrlinGateway::onQpnSignOut);
    connect(mqttController.data(), &MqttController::isFavoriteChanged, this,
            &OrlinGateway::onIsFavoriteChanged);
    tcDebug(lcKxGateway) << "OrlinGateway"
                         << "Qpn orlin gateway created" << identifier << gatewayName
                         << (hasMqtt ? "true" : "false") << siteId;
}

void OrlinGateway::init()
{
    discoveryTimer.setSingleShot(true);
    wireChildren();
}

// The order matters: the connections are closed and the children removed while the gateway still
// has its id, then the hub hears that the device is gone, and the id is given back last because
// the messages before it carry it.
OrlinGateway::~OrlinGateway()
{
    disconnectFromDevice(deviceId);
    removeChildren();
    if (deviceId != kNoDeviceId) {
        sendCtrl(deviceId, KxIf::CtrlMessage::Removed);
        stack.unregisterDeviceId(deviceId);
    }
}

// Fills in what the fetched description tells about a local gateway, then registers the gateway.
// Registration comes after the fields are set, so the stack sees a complete gateway.
void OrlinGateway::applyDescription(const Description& d)
{
    gatewayName = d.friendlyName;
    model = d.modelName;
    identifier = d.identifier;
    portalId = d.portalId;
    firmwareVersionText = d.firmwareVersion;
    // Plain MQTT on the local network is never used: only the secure
    // websocket behind the gateway's web log-in.
    mqttOnLan = false;
    mqttWssOnLan = d.mqttWssOnLan;
    hasMqtt = mqttWssOnLan;
    // A negative product id means the description has none; the register then keeps its value, and
    // the name may still decide below.
    if (d.productId >= 0) {
        productIdRegister[1] = quint8(d.productId & 0xFF);
        productIdRegister[2] = quint8((d.productId >> 8) & 0xFF);
    }
    LocalSessionManager::instance()->setWebPorts(hostAddress.toString(), d.httpPort, d.httpsPort);
    // The name can carry the identifier or the MAC address in brackets: with identifier "ab12",
    // "(ab12)" is cut out. identifier must be set before this, and the cut comes before the
    // product is looked up by name.
    gatewayName.remove(QLatin1Char('(') + identifier + QLatin1Char(')'));
    gatewayName.remove(QLatin1Char('(') + d.macText + QLatin1Char(')'));
    // 0xFFFF stands for an unknown product here, so the product is derived from the cleaned name
    // instead.
    if (productId() == 0xFFFF) {
        const quint16 product = getOrlinProductId(gatewayName);
        productIdRegister[1] = quint8(product & 0xFF);
        productIdRegister[2] = quint8(product >> 8);
    }
    stack.registerGateway(this);
    // Without a device id the requests below would have no address.
    if (deviceId == kNoDeviceId)
        return;
    // The portal id and the name reach the hub at once.
    for (const quint16 reg : {KxReg::Description2, KxReg::Description}) {
        KxIf::Message request;
        request.interfaceId = interfaceId;
        request.deviceId = deviceId;
        request.registerId = reg;
        publishRequest(request);
    }
}

// A portal gateway must be online, have MQTT and be administered by the user; a local one needs a
// usable MQTT access on the network. The answer for a local gateway is false until its description
// has arrived.
bool OrlinGateway::isConnectable() const
{
    if (isPortalGateway)
        return online && hasMqtt && isAdmin;
    return mqttWssOnLan || mqttOnLan;
}

// Starts a fresh connection attempt for the gateway. Children have no connection of their own, so
// a child is reported connected at once. The steps then run through signals: progress is 20 here,
// 40 once the portal's RPC client is connected, and 100 in setConnected.
void OrlinGateway::connectToDevice(quint16 id)
{
    if (id != deviceId) {
        tcDebug(lcKxGateway) << "Connecting to orlin child device";
        setConnected(id);
        return;
    }
    tcDebug(lcKxGateway) << "Connecting to orlin gateway...";
    retry.newAttempt();
    rpcRetries = 0;
    dataRetries = 0;
    // A second connect replaces the connections of the first.
    closeDataClient();
    closeRpcClient();
    // A gateway that cannot be reached by MQTT is still reported as connected, without opening a
    // client, so that the device list does not wait for it.
    if (!isConnectable()) {
        setConnected(id);
        return;
    }
    publishProgress(20, deviceId);
    connectToMqttRpcBroker();
}

void OrlinGateway::setBrokerUserAndPassword()
{
    // Credentials are kept until onQpnSignOut clears them, so a reconnect uses the same token and
    // a new account gets its own.
    if (!brokerUser.isEmpty() && !brokerPassword.isEmpty())
        return;
    if (!mqttController)
        return;
    brokerUser = mqttController->getQpnUsername();
    brokerPassword = QStringLiteral("Token ") + mqttController->getAccessToken();
}

// Chooses the way in. Through the portal it opens the RPC client, and onMqttConnected goes on to
// the data client. On the local network no RPC client is made: the log-in must be granted first,
// and onLocalMqttConnection opens the data client.
void OrlinGateway::connectToMqttRpcBroker()
{
    tcDebug(lcKxGateway) << "Connecting to MQTT-RPC broker...";
    setBusy(true);
    if (hostAddress.isNull()) {
        setBrokerUserAndPassword();
        rpcClient = new MqttRpcClientQt(brokerUser, brokerPassword, identifier, QString());
        connect(rpcClient, &MqttRpcClientQt::connected, this, &OrlinGateway::onMqttConnected);
        connect(rpcClient, &MqttRpcClientQt::mqtt_error, this, &OrlinGateway::onMqttError);
        connect(rpcClient, &MqttRpcClientQt::command_result, this, &OrlinGateway::onMqttResult);
    } else if (mqttWssOnLan) {
        LocalSessionManager* sessions = LocalSessionManager::instance();
        // Unique, because connecting again while a log-in is still running would otherwise call
        // the slots twice. Both connections last until stopWaitingForLocalSession.
        connect(sessions, &LocalSessionManager::tryWebSocketAccess, this,
                &OrlinGateway::onLocalMqttConnection, Qt::UniqueConnection);
        connect(sessions, &LocalSessionManager::accessError, this,
                &OrlinGateway::onLocalAccessError, Qt::UniqueConnection);
        sessions->tryAccess(hostAddress.toString(), identifier);
    } else if (mqttOnLan) {
        connectToDbusMqttBroker();
    }
}

void OrlinGateway::onMqttConnected()
{
    tcDebug(lcKxGateway) << "Connected to MQTT RPC broker";
    rpcRetries = 0;
    // Only the portal path continues from here; a local data client is opened by the log-in
    // instead.
    if (!mqttOnLan && !mqttWssOnLan) {
        publishProgress(40, deviceId);
        connectToDbusMqttBroker();
    }
}

// Must run once the log-in is decided or given up. The session manager is shared by all gateways,
// and its later signals would otherwise still reach this one.
void OrlinGateway::stopWaitingForLocalSession()
{
    LocalSessionManager* sessions = LocalSessionManager::instance();
    disconnect(sessions, &LocalSessionManager::tryWebSocketAccess, this,
               &OrlinGateway::onLocalMqttConnection);
    disconnect(sessions, &LocalSessionManager::accessError, this,
               &OrlinGateway::onLocalAccessError);
}

void OrlinGateway::onLocalMqttConnection(const QString& cookie)
{
    // The manager's signals name no gateway: a grant for another one is not
    // this gateway's, and its cookie must not go here.
    if (LocalSessionManager::instance()->currentGateway() != identifier)
        return;
    // The cookie opens the gateway: it stays out of the log.
    tcDebug(lcKxGateway) << "Local web session granted";
    localSessionCookie = cookie;
    stopWaitingForLocalSession();
    connectToDbusMqttBroker();
}

void OrlinGateway::onLocalAccessError(const QString& error)
{
    if (LocalSessionManager::instance()->currentGateway() != identifier)
        return;
    tcWarning(lcKxGateway) << "The web log-in to the gateway failed:" << error;
    stopWaitingForLocalSession();
    // The user was told by the log-in's own dialogs; the device list leaves
    // the connecting state, as after a broker error.
    setConnected(deviceId);
    setBusy(false);
}

// Opens the data client in place of any earlier one. Locally it uses the cookie kept from the
// log-in, so a retry after an error needs no new log-in.
void OrlinGateway::connectToDbusMqttBroker()
{
    tcDebug(lcKxGateway) << "Connecting to DBUS-MQTT broker...";
    closeDataClient();
    if (hostAddress.isNull()) {
        dataClient = new DbusMqttClient(mqttHost, brokerUser, brokerPassword, identifier);
    } else if (mqttWssOnLan) {
        const quint16 port =
            quint16(LocalSessionManager::instance()->httpsPort(hostAddress.toString()));
        // The cookie goes only to the certificate the user confirmed for
        // this gateway.
        dataClient = new DbusMqttClient(
            hostAddress, identifier, port, localSessionCookie,
            LocalSessionManager::instance()->pinnedCertificatePem(identifier), QString());
        // Locally this client also carries the commands, so their replies come from it; on the
        // portal path they come from rpcClient.
        connect(dataClient, &MqttRpcClientQt::command_result, this, &OrlinGateway::onMqttResult);
    } else {
        return;
    }
    connect(dataClient, &MqttRpcClientQt::connected, this, &OrlinGateway::onDbusMqttConnected);
    connect(dataClient, &MqttRpcClientQt::mqtt_error, this, &OrlinGateway::onDbusMqttError);
    connect(dataClient, &DbusMqttClient::received, this, &OrlinGateway::onDbusMqttMessage);
}

// The member is cleared before the client is closed, so code that runs meanwhile finds no client.
// Cutting the signals first keeps late errors and replies of the old client from starting a retry
// on the new one. The client deletes itself later.
void OrlinGateway::closeRpcClient()
{
    if (MqttRpcClientQt* client = std::exchange(rpcClient, nullptr)) {
        client->disconnect(this);
        client->closeAndDelete();
    }
}

void OrlinGateway::closeDataClient()
{
    if (DbusMqttClient* client = std::exchange(dataClient, nullptr)) {
        client->disconnect(this);
        client->closeAndDelete();
    }
}

// Both lambdas hold errorCode by value, since a retry may call them after this method has
// returned. When retry declines by returning false, the error is reported at once.
void OrlinGateway::onMqttError(int errorCode)
{
    const auto reconnect = [this] {
        closeRpcClient();
        connectToMqttRpcBroker();
    };
    const auto giveUp = [this, errorCode] {
        reportMqttError(errorCode);
    };
    if (!retryMqttConnection(errorCode, rpcRetries, reconnect, giveUp))
        giveUp();
}

// Same course as onMqttError, but with its own counter and only the data client replaced, so a
// working RPC connection stays open.
void OrlinGateway::onDbusMqttError(int errorCode)
{
    tcWarning(lcKxGateway) << "Dbus-Mqtt Error";
    tcWarning(lcKxGateway) << errorCode;
    const auto reconnect = [this] {
        closeDataClient();
        connectToDbusMqttBroker();
    };
    const auto giveUp = [this, errorCode] {
        reportDbusMqttError(errorCode);
    };
    if (!retryMqttConnection(errorCode, dataRetries, reconnect, giveUp))
        giveUp();
}

bool OrlinGateway::retryMqttConnection(int errorCode, int& retries,
                                       const std::function<void()>& reconnect,
                                       const std::function<void()>& giveUp)
{
    return retry.retry(errorCode, retries, reconnect, giveUp);
}

// Ends a failed attempt: the user gets a code and a text, and the gateway leaves the connecting
// state.
void OrlinGateway::reportMqttError(int errorCode)
{
    rpcRetries = 0;
    if (mqttController) {
        // Handled on its own because -100 is outside the shifted socket errors below.
        if (errorCode == -100) {
            emit mqttController->mqttRpcBrokerError(
                QStringLiteral("#R999"),
                tr("An unexpected error occurred (#R999). Please contact technical support."));
        } else {
            // Codes are socket errors raised by one: 1 becomes 0, ConnectionRefusedError, and 3
            // becomes 2, HostNotFoundError.
            const auto error = QAbstractSocket::SocketError(errorCode - 1);
            emit mqttController->mqttRpcBrokerError(MqttController::errorCode(error),
                                                    MqttController::errorMessage(error));
        }
    }
    setConnected(deviceId);
    setBusy(false);
}

void OrlinGateway::reportDbusMqttError(int errorCode)
{
    dataRetries = 0;
    const auto error = QAbstractSocket::SocketError(errorCode - 1);
    if (mqttController)
        emit mqttController->dbusMqttBrokerError(MqttController::errorCode(error),
                                                 MqttController::errorMessage(error));
    setConnected(deviceId);
}

// Shows connection progress for the gateway or one child. An id that is neither is ignored. The
// gateway and children with a kxreg link get it as a control message, the other children through
// their root item.
void OrlinGateway::publishProgress(quint8 percent, quint16 id)
{
    tcDebug(lcKxGateway) << "publishProgress"
                         << "Connecting to device... " << percent;
    const KxMqttDevice* child = id == deviceId ? nullptr : childById(id);
    if (id != deviceId && !child)
        return;
    if (!child || child->hasKxregLink) {
        KxIf::CtrlMessage message;
        message.interfaceId = interfaceId;
        message.deviceId = id;
        message.opcode = KxIf::CtrlMessage::Connecting;
        message.payload[0] = percent;
        message.tag = kTagProgress;
        if (mCtrlSubscriber)
            mCtrlSubscriber->notify(message);
        return;
    }
    stack.setConnectProgress(child->rootItem, percent);
}

// Ends the connecting state, after a success as well as after a final error. For the gateway, 100
// percent goes out before Connected. An unknown child id only clears the busy state.
void OrlinGateway::setConnected(quint16 id)
{
    if (id == deviceId)
        publishProgress(100, id);
    setBusy(false);
    if (id == deviceId) {
        connected = true;
        disconnected = false;
        sendCtrl(id, KxIf::CtrlMessage::Connected);
        return;
    }
    const KxMqttDevice* child = childById(id);
    if (!child)
        return;
    if (child->hasKxregLink) {
        sendCtrl(id, KxIf::CtrlMessage::Connected);
    } else {
        stack.setConnectProgress(child->rootItem, 100);
        stack.setConnected(child->rootItem);
    }
}

// Only the gateway's own id disconnects. Also called by the destructor, so it has to work when
// nothing was ever connected.
void OrlinGateway::disconnectFromDevice(quint16 id)
{
    if (id != deviceId) {
        tcDebug(lcKxGateway) << "Disconnect received for child device. Ignoring as we only want "
                                "to disconnect when we disconnect from the parent";
        return;
    }
    tcDebug(lcKxGateway) << "Disconnecting from device" << dataClient << rpcClient;
    // Resetting the attempt and both counters gives the next connect its full number of retries.
    retry.newAttempt();
    rpcRetries = 0;
    dataRetries = 0;
    connected = false;
    disconnected = true;
    // A web log-in still running must not open a connection afterwards.
    stopWaitingForLocalSession();
    closeDataClient();
    closeRpcClient();
    // mirror and commands were handed the clients in onDbusMqttConnected. Both get null now,
    // because the closed clients are about to be deleted.
    mirror->setDisconnected(true);
    mirror->setDataClient(nullptr);
    commands->setConnected(false);
    commands->setClients(nullptr, nullptr);
    commands->reset();
    for (const KxMqttDevice* child : std::as_const(mirror->childrenByConnection())) {
        if (child->hasKxregLink)
            sendCtrl(child->deviceId, KxIf::CtrlMessage::Disconnected);
        else
            stack.setDisconnected(child->rootItem);
    }
    if (deviceId != kNoDeviceId)
        sendCtrl(deviceId, KxIf::CtrlMessage::Disconnected);
    setBusy(false);
}

void OrlinGateway::setBusy(bool busy)
{
    // The account may end before the device scanner at shutdown.
    if (mqttController)
        mqttController->setIsBusy(busy);
}

void OrlinGateway::onQpnSignOut()
{
    brokerUser.clear();
    brokerPassword.clear();
}

// Without a subscriber or a device id there is nobody to tell, so the message is dropped.
void OrlinGateway::sendCtrl(quint16 id, quint32 opcode)
{
    if (!mCtrlSubscriber || id == kNoDeviceId)
        return;
    KxIf::CtrlMessage message;
    message.interfaceId = interfaceId;
    message.deviceId = id;
    message.opcode = KxIf::CtrlMessage::Opcode(opcode);
    mCtrlSubscriber->notify(message);
}

GatewayFacts OrlinGateway::facts() const
{
    GatewayFacts f;
    f.installationId = siteId;
    // For a portal gateway the identifier is the portal id; portalId is filled in only from a
    // local description.
    f.portalId = isPortalGateway ? identifier : portalId;
    f.mqttHost = mqttHost;
    f.localAddress = hostAddress;
    f.localSessionCookie = localSessionCookie;
    f.qpnDevice = isPortalGateway;
    f.mqttEnabled = hasMqtt;
    f.mqttWssOnLan = mqttWssOnLan;
    f.online = online;
    f.admin = isAdmin;
    return f;
}

// A snapshot of the gateway's current data, with the four raw bytes of the product register.
// publishRequest, setRequest and read hand over a new one before each call, so a name or version
// that arrived late is already in the answer.
GatewayCommands::Gateway OrlinGateway::gatewayFacts() const
{
    GatewayCommands::Gateway g;
    g.deviceId = deviceId;
    std::copy(productIdRegister, productIdRegister + 4, g.productIdRegister.begin());
    g.firmwareVersionText = firmwareVersionText;
    g.gatewayName = gatewayName;
    g.portalId = portalId;
    g.identifier = identifier;
    g.hostAddress = hostAddress;
    return g;
}

bool OrlinGateway::publishRequest(const KxIf::Message& message)
{
    commands->setGateway(gatewayFacts());
    return commands->publishRequest(message);
}

bool OrlinGateway::setRequest(const KxIf::Message& message)
{
    commands->setGateway(gatewayFacts());
    return commands->setRequest(message);
}

int OrlinGateway::read(KxIf::Message& message)
{
    commands->setGateway(gatewayFacts());
    return commands->read(message);
}

KxQItem* OrlinGateway::childRootItem(quint16 id) const
{
    const KxMqttDevice* child = childById(id);
    return child ? child->rootItem.data() : nullptr;
}

// Called with null when the item goes away, which clears rootItem. The gateway's own item is
// announced to the account and given its favorite flag; items of other ids belong to children and
// go to mirror.
void OrlinGateway::deviceRootItemSet(quint16 id, KxQItem* item)
{
    if (id == deviceId) {
        rootItem = item;
        if (!item)
            return;
        if (mqttController)
            mqttController->addDiscoveredDevice(item->uniqueId(), this);
        item->itemGetOrCreateAndProduce(QStringLiteral("/IsFavorite"), favorite);
        return;
    }
    mirror->deviceRootItemSet(id, item);
}

// The signal is sent for every installation, so the site id picks out this one. The flag is kept
// even without a root item, and deviceRootItemSet publishes it later.
void OrlinGateway::onIsFavoriteChanged(const QString& installationId, bool isFavorite)
{
    if (installationId != siteId)
        return;
    favorite = isFavorite;
    if (rootItem)
        rootItem->itemGetOrCreateAndProduce(QStringLiteral("/IsFavorite"), favorite);
}

void OrlinGateway::onDbusMqttConnected()
{
    dataRetries = 0;
    connected = true;
    disconnected = false;
    // Commands use exactly one client: the RPC client on the portal path, or the data client when
    // there is none, as on the local network.
    commands->setClients(rpcClient, rpcClient ? nullptr : dataClient);
    commands->setConnected(true);
    // mirror was built in wireChildren, before identifier was known, so it gets the real one here.
    // Identifier, device id and client must be set before mirror starts on the new connection
    // below.
    mirror->setIdentifier(identifier);
    mirror->setGatewayDeviceId(deviceId);
    mirror->setDataClient(dataClient);
    // The gateway counts as connected once its children are known.
    mirror->onDbusMqttConnected();
}

void OrlinGateway::onDbusMqttMessage(const QByteArray& payload, const QString& topic)
{
    mirror->onDbusMqttMessage(payload, topic);
}

void OrlinGateway::onMqttResult(const OpCommand& command, const QString& replyText)
{
    commands->onMqttResult(command, replyText);
}

void OrlinGateway::removeChildren()
{
    mirror->removeChildren();
}

// Builds the two helpers once, during construction. commands finds children through mirror, so
// mirror is made first; the lambda looks it up anew at each call.
void OrlinGateway::wireChildren()
{
    mirror = std::make_unique<GatewayMirror>(&childHost, identifier);
    commands = std::make_unique<GatewayCommands>(
        &childHost, [this](quint16 id) { return mirror->childById(id); });
    GatewayCommands* c = commands.get();
    connect(c, &GatewayCommands::busyChanged, this, &OrlinGateway::setBusy);
    // Reads the guarded pointer at the time of use, so an error that comes after the account has
    // ended finds null and is dropped.
    const auto account = [this] {
        return mqttController.data();
    };
    connect(c, &GatewayCommands::brokerError, this,
            [account](const QString& code, const QString& text) {
                if (MqttController* a = account())
                    emit a->mqttRpcBrokerError(code, text);
            });
    if (MqttController* a = account())
        a->followUpdates(c);
}

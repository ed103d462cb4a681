#include "app/quick/TcQuickItem.h"

#include <QtCore/QLoggingCategory>

Q_LOGGING_CATEGORY(lcTcQuickItem, "kx.app.quick")

TcQuickItem::TcQuickItem(QObject* parent) : KxQuickItem(parent)
{
    connect(this, &KxQuickItem::uidChanged, this, &TcQuickItem::resolutionChanged);
    connect(this, &KxQuickItem::uidChanged, this, &TcQuickItem::connectSourceText);
    connect(this, &KxQuickItem::uidChanged, this, &TcQuickItem::updateValid);
    connect(this, &KxQuickItem::valueChanged, this, &TcQuickItem::updateValid);
    connect(this, &KxQuickItem::stateChanged, this, &TcQuickItem::onStateChanged);
    connect(this, &KxQuickItem::uidChanged, this, &TcQuickItem::watchDeviceIdentity);
    connectSourceText();
    updateValid();
    watchDeviceIdentity();
}

double TcQuickItem::min() const
{
    if (ownMin().isValid())
        return convertToDisplay(ownMin()).toDouble();
    const QVariant property = item() ? item()->itemProperty("min") : QVariant();
    const QVariant display = property.isValid() ? convertToDisplay(property) : QVariant();
    return display.isValid() ? display.toDouble() : 0.0;
}

double TcQuickItem::max() const
{
    if (ownMax().isValid())
        return convertToDisplay(ownMax()).toDouble();
    const QVariant property = item() ? item()->itemProperty("max") : QVariant();
    if (!property.isValid())
        return 1.0;
    const QVariant display = convertToDisplay(property.toDouble());
    return display.isValid() ? display.toDouble() : 100.0;
}

QVariant TcQuickItem::resolution() const
{
    const QVariant property = item() ? item()->itemProperty("resolution") : QVariant();
    // A step of 0 would stall every spin box and slider bound to it.
    if (!property.isValid() || property.isNull() || property.toDouble() == 0.0)
        return 1;
    return property;
}

double TcQuickItem::step() const
{
    return resolution().toDouble();
}

KxQItem* TcQuickItem::deviceService() const
{
    KxQItem* service = item();
    // Up to the level just below the root: the device's service.
    while (service && service->itemParent() && service->itemParent()->itemParent())
        service = service->itemParent();
    return service;
}

QVariant TcQuickItem::deviceValue(const char* path) const
{
    const KxQItem* service = deviceService();
    const KxQItem* found = service ? service->itemGet(QString::fromLatin1(path)) : nullptr;
    return found ? found->getLocalValue() : QVariant();
}

void TcQuickItem::watchDeviceIdentity()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_identityWatch))
        disconnect(connection);
    m_identityWatch.clear();

    if (KxQItem* service = deviceService()) {
        const auto watch = [this, service](const QString& id, void (TcQuickItem::*notify)()) {
            if (KxQItem* identity = service->itemGet(id))
                m_identityWatch << connect(identity, &KxQItem::valueChanged, this, notify);
        };
        watch(QStringLiteral("Serial"), &TcQuickItem::serialChanged);
        watch(QStringLiteral("ProductId"), &TcQuickItem::productIdChanged);
        // A device reports its identity after its first items: an identity
        // item that appears later is watched from then on.
        m_identityWatch << connect(service, &KxQItem::childAdded, this, [this](KxQItem* child) {
            if (child->id() == QLatin1String("Serial") || child->id() == QLatin1String("ProductId"))
                watchDeviceIdentity();
        });
    }
    emit serialChanged();
    emit productIdChanged();
}

QVariant TcQuickItem::serial() const
{
    return deviceValue("/Serial");
}

QVariant TcQuickItem::productId() const
{
    return deviceValue("/ProductId");
}

QString TcQuickItem::sourceText() const
{
    return item() ? item()->getText() : QString();
}

QString TcQuickItem::text() const
{
    return KxQuickItem::text(); // getText(false) without the const cast
}

void TcQuickItem::setText(const QString& text)
{
    KxQuickItem::setText(text);
    if (KxQItem* bound = item())
        connect(bound, &KxQItem::textChanged, this, &TcQuickItem::sourceTextChanged,
                Qt::UniqueConnection);
}

QString TcQuickItem::bind() const
{
    return item() ? item()->uniqueId() : QString();
}

void TcQuickItem::setBind(const QString& uid)
{
    setUid(uid);
}

void TcQuickItem::setValid(bool valid)
{
    m_validExplicit = true;
    if (valid == m_valid)
        return;
    m_valid = valid;
    emit validChanged();
}

void TcQuickItem::updateValid()
{
    if (m_validExplicit)
        return;
    const bool valid = getValue(false).isValid();
    if (valid == m_valid)
        return;
    m_valid = valid;
    emit validChanged();
}

KxQItem::State TcQuickItem::stateValue() const
{
    return item() ? item()->state() : KxQItem::Idle;
}

void TcQuickItem::setForcedRequest(bool forced)
{
    if (forced == m_forcedRequest)
        return;
    m_forcedRequest = forced;
    emit forcedRequestChanged();
}

double TcQuickItem::fetchedAt() const
{
    return item() ? double(item()->fetchedAt()) : -1.0;
}

bool TcQuickItem::requestFinished() const
{
    const KxQItem::State s = stateValue();
    return s == KxQItem::Synchronized ||
           (s == KxQItem::Offline && (m_alreadyRequested || m_fetchedSinceBound));
}

void TcQuickItem::requestValue()
{
    setForcedRequest(true);
    KxQItem* bound = item();
    if (!bound || bound->state() == KxQItem::Idle)
        return;
    qCDebug(lcTcQuickItem).noquote() << "[KXRITEM] Setting to Idle:" << bound->uniqueId()
                                     << (bound->isWatched() ? "true" : "false");
    bound->setState(KxQItem::Idle);
    // Only a watched item is worth fetching; an unwatched one is read when
    // somebody shows it again.
    if (bound->isWatched())
        bound->getValue();
}

void TcQuickItem::awaitValue()
{
    if (KxQItem* bound = item())
        bound->awaitValue(KxQItem::Waiter::Page);
}

int TcQuickItem::setRawValue(const QVariant& value)
{
    // Through the base, which remembers the value: a row's write whose
    // answer the line took is confirmed by the device's value on its return.
    return writeItem(convertFromDisplay(value));
}

void TcQuickItem::onStateChanged()
{
    const KxQItem::State s = stateValue();
    const bool entered = s != m_seenState;
    m_seenState = s;
    // A producer that answers without passing through Requested (a register
    // the device lacks goes straight from Idle to Offline) still ends the
    // binding's own read.
    if (entered && (s == KxQItem::Synchronized || s == KxQItem::Offline))
        m_fetchedSinceBound = true;
    emit stateValueChanged();
    if (s == KxQItem::Requested) {
        if (!m_alreadyRequested) {
            m_alreadyRequested = true;
            emit alreadyRequestedChanged();
        }
        emit requestFinishedChanged();
        return;
    }
    if (m_forcedRequest && (s == KxQItem::Synchronized || s == KxQItem::Offline)) {
        m_forcedRequest = false;
        emit forcedRequestChanged();
        emit requestFinishedChanged();
        return;
    }
    emit requestFinishedChanged();
    if (s == KxQItem::Storing && entered)
        emit storingTriggered(item()->uniqueId(), getValue(false), KxQItem::Storing);
}

void TcQuickItem::onDynamicPropertyChanged(const char* name)
{
    // The base announces "min", "max" and "defaultValue" and re-formats a
    // text that depends on the resolution.
    KxQuickItem::onDynamicPropertyChanged(name);
    if (qstrcmp(name, "resolution") == 0)
        emit resolutionChanged();
}

void TcQuickItem::onItemBound(KxQItem* item)
{
    // The base announces the state of a new binding; that is no state change
    // and must not count as a write starting.
    m_seenState = item->state();
    m_fetchedSinceBound = false;
    // A late binding (the service appears after the uid was set) or a
    // replacement item comes without uidChanged.
    connectSourceText();
    emit resolutionChanged();
}

void TcQuickItem::connectSourceText()
{
    if (KxQItem* bound = item())
        connect(bound, &KxQItem::textChanged, this, &TcQuickItem::sourceTextChanged,
                Qt::UniqueConnection);
    emit sourceTextChanged();
}

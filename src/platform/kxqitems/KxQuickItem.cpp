#include "platform/kxqitems/KxQuickItem.h"

#include "platform/kxqitems/KxQItemResolver.h"
#include "platform/kxqitems/KxQItems.h"

#include <algorithm>
#include <cmath>

KxQuickItem::KxQuickItem(QObject* parent) : QObject(parent) {}

KxQuickItem::~KxQuickItem()
{
    m_lastState = KxQItem::Idle; // nothing to report on the way out
    releaseItem();
}

void KxQuickItem::setUid(const QString& uid)
{
    if (uid == m_uid)
        return;
    releaseItem();
    m_resolver.reset();
    m_uid = uid;
    setWriteFailed(false);
    m_writeRefused = false;
    m_writingValue = QVariant();
    if (!uid.isEmpty()) {
        m_resolver = std::make_unique<KxQItemResolver>(KxQItems::getRoot(), uid, true);
        connect(m_resolver.get(), &KxQItemResolver::resolved, this, &KxQuickItem::bindItem);
        connect(m_resolver.get(), &KxQItemResolver::lost, this, &KxQuickItem::onItemLost);
        // Bind quietly: the signals below announce the new binding once.
        const QSignalBlocker blocker(this);
        m_resolver->start();
    }
    emit uidChanged();
    announceAll();
}

void KxQuickItem::bindItem(KxQItem* item)
{
    releaseItem();
    m_item = item;
    // A write lost with its item stays failed for the item that takes its
    // place: only the next write or another uid clears the flag.
    m_lastState = item->state();
    item->addWatcher();
    connect(item, &KxQItem::valueChanged, this, &KxQuickItem::onItemValueChanged);
    connect(item, &KxQItem::textChanged, this, &KxQuickItem::onItemTextChanged);
    connect(item, &KxQItem::stateChanged, this, &KxQuickItem::onItemStateChanged);
    connect(item, &KxQItem::propertyChanged, this, &KxQuickItem::onItemPropertyChanged);
    onItemBound(item);
    // Before the request, so the read it queues already counts as shown.
    for (int i = 0; i < m_viewers; ++i)
        item->addViewer();
    // Being shown is what makes a value worth fetching.
    item->getValue();
    checkWriteTaken();
    announceAll();
}

void KxQuickItem::releaseItem()
{
    if (!m_item)
        return;
    disconnect(m_item, nullptr, this, nullptr);
    m_item->removeWatcher();
    for (int i = 0; i < m_viewers; ++i)
        m_item->removeViewer();
    m_item = nullptr;
    // A write still on its way when its item went has failed.
    if (m_lastState == KxQItem::Storing) {
        m_writeRefused = false;
        setWriteFailed(true);
    }
    m_lastState = KxQItem::Idle;
}

void KxQuickItem::addViewer()
{
    ++m_viewers;
    if (m_item)
        m_item->addViewer();
}

void KxQuickItem::removeViewer()
{
    if (m_viewers == 0)
        return;
    --m_viewers;
    if (m_item)
        m_item->removeViewer();
}

void KxQuickItem::onItemLost()
{
    // The resolver looks for the uid again right after this and rebinds
    // through bindItem() when it finds it.
    releaseItem();
    announceAll();
}

void KxQuickItem::announceAll()
{
    emit valueChanged();
    emit stateChanged();
    emit textChanged();
    emit minChanged();
    emit maxChanged();
    emit defaultMinChanged();
    emit defaultMaxChanged();
    emit defaultChanged();
}

void KxQuickItem::onItemStateChanged()
{
    const KxQItem::State state = m_item ? m_item->state() : KxQItem::Idle;
    if (state == KxQItem::Preview) {
        m_stagedValue = m_item->getLocalValue();
    } else if (m_lastState == KxQItem::Preview) {
        // A commit takes the item out of the preview and writes it at once;
        // anything later is no longer that commit.
        m_leftPreview = true;
        QMetaObject::invokeMethod(
            this, [this] { m_leftPreview = false; }, Qt::QueuedConnection);
    }
    if (state == KxQItem::Storing) {
        if (!m_ownWrite)
            m_writingValue = m_leftPreview ? m_stagedValue : QVariant();
        m_ownWrite = false;
        m_leftPreview = false;
        m_writeRefused = false;
        setWriteFailed(false);
    } else if (m_lastState == KxQItem::Storing && state != KxQItem::Synchronized) {
        // A producer that heard the device refuse goes back to waiting for
        // the device's own value; a write whose answer never came ends
        // offline.
        m_writeRefused = state == KxQItem::Requested;
        setWriteFailed(true);
    }
    m_lastState = state;
    checkWriteTaken();
    emit stateChanged();
}

void KxQuickItem::checkWriteTaken()
{
    // What a device refused stays refused, whatever it holds later.
    if (!m_writeFailed || m_writeRefused || !m_item || m_item->state() != KxQItem::Synchronized ||
        !m_writingValue.isValid())
        return;
    const QVariant held = m_item->getLocalValue();
    const auto isNumber = [](const QVariant& v) {
        const int type = v.metaType().id();
        return v.canConvert<double>() && type != QMetaType::QString &&
               type != QMetaType::QByteArray;
    };
    // A file's numbers come as doubles, the device's as integers.
    const bool same = isNumber(held) && isNumber(m_writingValue)
                          ? held.toDouble() == m_writingValue.toDouble()
                          : held == m_writingValue;
    if (same)
        setWriteFailed(false);
}

QVariant KxQuickItem::refusedValue() const
{
    return m_writeFailed && m_writingValue.isValid() ? convertToDisplay(m_writingValue)
                                                     : QVariant();
}

void KxQuickItem::setWriteFailed(bool failed)
{
    if (failed == m_writeFailed)
        return;
    m_writeFailed = failed;
    emit writeFailedChanged();
}

void KxQuickItem::onItemValueChanged()
{
    if (m_item && m_item->state() == KxQItem::Preview)
        m_stagedValue = m_item->getLocalValue();
    checkWriteTaken();
    emit valueChanged();
    // A text formatted here follows the value; the item's own text announces
    // itself through onItemTextChanged().
    if (m_text.isNull() && !showsItemText())
        emit textChanged();
}

void KxQuickItem::onItemTextChanged()
{
    if (m_text.isNull() && showsItemText())
        emit textChanged();
}

bool KxQuickItem::showsItemText() const
{
    return m_unit.isEmpty() && m_decimals == -1;
}

void KxQuickItem::onItemPropertyChanged(const QByteArray& name)
{
    onDynamicPropertyChanged(name.constData());
}

void KxQuickItem::onDynamicPropertyChanged(const char* name)
{
    const QByteArray n(name);
    if (n == "min") {
        if (!m_ownMin.isValid())
            emit minChanged();
        emit defaultMinChanged();
    } else if (n == "max") {
        if (!m_ownMax.isValid())
            emit maxChanged();
        emit defaultMaxChanged();
    } else if (n == "defaultValue") {
        emit defaultChanged();
    } else if (n == "resolution" && m_text.isNull() && m_decimals == -1 && !m_unit.isEmpty()) {
        emit textChanged();
    }
}

void KxQuickItem::onItemBound(KxQItem* /*item*/) {}

QVariant KxQuickItem::getValue(bool request)
{
    if (!m_item)
        return m_uid.isEmpty() ? m_localValue : QVariant();
    return m_item->getValue(request);
}

QString KxQuickItem::getText(bool request)
{
    if (request && m_item)
        m_item->getValue();
    return text();
}

void KxQuickItem::setText(const QString& text)
{
    if (text.isNull() == m_text.isNull() && text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

QVariant KxQuickItem::value() const
{
    QVariant v;
    if (m_item)
        v = m_item->getLocalValue();
    else if (m_uid.isEmpty())
        v = m_localValue;
    return v.isValid() ? convertToDisplay(v) : QVariant();
}

int KxQuickItem::writeItem(const QVariant& source)
{
    if (!m_item)
        return -1;
    m_writingValue = source;
    m_ownWrite = true;
    const int result = m_item->setValue(source);
    // A producer that answers at once that it does not take the value (the
    // bus layer for a value out of the unit's range) never starts storing:
    // the write was refused all the same, and must not look taken.
    if (result != 0 && m_ownWrite && m_item) {
        m_writeRefused = true;
        if (m_writeFailed)
            emit writeFailedChanged(); // another value refused
        setWriteFailed(true);
    } else if (result == 0 && m_ownWrite) {
        // Taken at once, without a write on its way: an earlier refusal no
        // longer describes what the item holds.
        m_writeRefused = false;
        checkWriteTaken();
    }
    // A write that never started storing is no write of this object's.
    m_ownWrite = false;
    return result;
}

void KxQuickItem::setValue(const QVariant& value)
{
    if (m_item) {
        writeItem(convertFromDisplay(value));
        return;
    }
    if (!m_uid.isEmpty())
        return; // bound to a uid that is not there yet: nowhere to write
    if (m_localValue.metaType() == value.metaType() && m_localValue == value)
        return;
    m_localValue = value;
    emit valueChanged();
    if (m_text.isNull())
        emit textChanged();
}

QString KxQuickItem::text() const
{
    if (!m_text.isNull())
        return m_text;
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return m_invalidText;
    QString result;
    if (showsItemText()) {
        result = m_item ? m_item->getText() : v.toString();
    } else {
        bool isNumber = false;
        const double number = v.toDouble(&isNumber);
        int decimals = m_decimals;
        if (decimals < 0) {
            const double resolution = m_item ? m_item->itemProperty("resolution").toDouble() : 0.0;
            decimals =
                resolution > 0.0 ? std::max(0, int(std::lround(-std::log10(resolution)))) : 0;
        }
        result = (isNumber ? QString::number(number, 'f', decimals) : v.toString()) + m_unit;
    }
    return result.isEmpty() ? m_invalidText : result;
}

KxQuickItem::State KxQuickItem::state() const
{
    return m_item ? static_cast<State>(m_item->state()) : Idle;
}

void KxQuickItem::setUnit(const QString& unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    emit unitChanged();
    emit textChanged();
}

void KxQuickItem::setDecimals(int decimals)
{
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    emit decimalsChanged();
    emit textChanged();
}

void KxQuickItem::setInvalidText(const QString& text)
{
    if (text == m_invalidText)
        return;
    m_invalidText = text;
    emit invalidTextChanged();
    emit textChanged();
}

double KxQuickItem::min() const
{
    if (m_ownMin.isValid())
        return convertToDisplay(m_ownMin).toDouble();
    return defaultMin().toDouble(); // 0 when absent
}

double KxQuickItem::max() const
{
    if (m_ownMax.isValid())
        return convertToDisplay(m_ownMax).toDouble();
    const QVariant v = defaultMax();
    return v.isValid() ? v.toDouble() : 1.0;
}

void KxQuickItem::setMin(double min)
{
    const QVariant v = convertFromDisplay(min);
    if (m_ownMin.isValid() && m_ownMin == v)
        return;
    m_ownMin = v;
    emit minChanged();
}

void KxQuickItem::setMax(double max)
{
    const QVariant v = convertFromDisplay(max);
    if (m_ownMax.isValid() && m_ownMax == v)
        return;
    m_ownMax = v;
    emit maxChanged();
}

QVariant KxQuickItem::defaultMin() const
{
    const QVariant v = m_item ? m_item->itemProperty("min") : QVariant();
    return v.isValid() ? convertToDisplay(v) : QVariant();
}

QVariant KxQuickItem::defaultMax() const
{
    const QVariant v = m_item ? m_item->itemProperty("max") : QVariant();
    return v.isValid() ? convertToDisplay(v) : QVariant();
}

QVariant KxQuickItem::defaultValue() const
{
    const QVariant v = m_item ? m_item->itemProperty("defaultValue") : QVariant();
    return v.isValid() ? convertToDisplay(v) : QVariant();
}

QVariant KxQuickItem::convertToDisplay(const QVariant& value) const
{
    return value;
}

QVariant KxQuickItem::convertFromDisplay(const QVariant& value) const
{
    return value;
}

/*
 * Tests the value of one item against a regular expression and keeps the verdict in mAccepted.
 * Changes of the item, the pattern, the known value or the cache switch all lead to filter(),
 * which asks value() for what counts at that moment and emits acceptedChanged() only when the
 * verdict flips.
 */
#include "devices/models/FilteredItem.h"

#include "devices/models/ServiceFilterLog.h"

FilteredItem::FilteredItem(KxQItem* item, QObject* parent) : QObject(parent), mItem(item)
{
    if (item) {
        connect(item, &KxQItem::valueChanged, this, &FilteredItem::onValueChanged);
        connect(item, &KxQItem::stateChanged, this, &FilteredItem::onStateChanged);
        // The first segment names the service: "a/b/c" gives "a".
        const QStringList parts = item->uniqueId().split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (!parts.isEmpty())
            mServiceUid = parts.first();
    }
    filter();
    emit valueChanged();
}

FilteredItem::~FilteredItem()
{
    if (mItem)
        tcDebug(lcServiceFilter) << "Destroy FilteredItem" << mItem->uniqueId();
}

QString FilteredItem::id() const
{
    return mItem ? mItem->id() : QString();
}

QVariant FilteredItem::value() const
{
    QVariant v;
    if (mUseCachedValues && mItem)
        v = mItem->hasCachedValue() ? mItem->cachedValue() : mKnownValue;
    // Applies to cached and known values too: without a synchronized item they do not count.
    if (!mItem || mItem->state() != KxQItem::Synchronized)
        return {};
    // A known value that is an empty text is not null and stands as it is.
    if (v.isNull())
        v = mItem->getLocalValue();
    // Bytes are matched as upper-case hex text, so 0x0A 0xFF is tested as "0AFF".
    if (v.typeId() == QMetaType::QByteArray)
        v = v.toByteArray().toHex().toUpper();
    return v;
}

void FilteredItem::filter()
{
    const QVariant v = value();
    // An invalid value withdraws acceptance without consulting the pattern.
    if (!v.isValid()) {
        if (mAccepted) {
            mAccepted = false;
            tcDebug(lcServiceFilter) << "Value invalid -> accepted false" << id() << mServiceUid;
            emit acceptedChanged(false);
        }
        return;
    }
    // The match is not anchored: the pattern "12" accepts "3120" unless it carries its own
    // anchors.
    const QString text = v.toString();
    // A pattern that does not compile never matches.
    const bool match = !mPattern.isEmpty() && mRegExp.isValid() && mRegExp.match(text).hasMatch();
    if (match == mAccepted)
        return;
    mAccepted = match;
    tcDebug(lcServiceFilter) << "Accepted changed" << id() << mServiceUid << "->"
                             << (match ? "true" : "false") << "pattern:"
                             << (mPattern.isEmpty() ? QStringLiteral("<empty>") : mPattern)
                             << "value:" << text
                             << "cached:" << (mUseCachedValues ? "true" : "false");
    emit acceptedChanged(match);
}

void FilteredItem::setFilter(const QString& pattern)
{
    if (pattern == mRegExp.pattern())
        return;
    tcDebug(lcServiceFilter) << "FilteredItem setFilter" << id() << pattern;
    mRegExp = QRegularExpression(pattern);
    mRegExp.optimize();
    mPattern = mRegExp.pattern();
    filter();
}

void FilteredItem::setKnownValue(const QVariant& value)
{
    if (value == mKnownValue)
        return;
    mKnownValue = value;
    emit knownValueChanged();
    // Matters only with cached values in use and no cached value at hand; otherwise the verdict
    // comes out the same.
    filter();
}

void FilteredItem::setUseCachedValues(bool use)
{
    if (use == mUseCachedValues)
        return;
    mUseCachedValues = use;
    emit useCachedValuesChanged();
    filter();
}

void FilteredItem::onValueChanged(QVariant value)
{
    Q_UNUSED(value);
    // Runs before the signal, so listeners of valueChanged() find the verdict up to date.
    filter();
    emit valueChanged();
}

void FilteredItem::onStateChanged(KxQItem::State state)
{
    Q_UNUSED(state);
    // Leaving Synchronized makes value() invalid and so withdraws acceptance; coming back tests
    // the pattern again.
    filter();
}

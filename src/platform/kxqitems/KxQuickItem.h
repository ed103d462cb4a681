#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

class KxQItemResolver;

// The QML-facing binding to one item of the tree, by uid ("<service uid>/<path>").
// A plain QObject, so it also works without a window (the headless service run
// evaluates data-item objects under a QCoreApplication).
//
// Binding: while bound, the item is marked watched and asked for its value once
// (its producer fetches it). A uid whose service does not exist yet binds when
// the service appears; below an existing service a missing item is created
// through the service's producer. When the item leaves the tree the object
// binds to whatever takes its place at the same uid. An empty uid leaves the
// object unbound: it then holds only what is written to `value` locally.
class KXQITEMS_EXPORT KxQuickItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(KxQuickItem::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool writeFailed READ writeFailed NOTIFY writeFailedChanged)
    Q_PROPERTY(bool writeRefused READ writeRefused NOTIFY writeFailedChanged)
    Q_PROPERTY(QVariant refusedValue READ refusedValue NOTIFY writeFailedChanged)
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged)
    Q_PROPERTY(QString invalidText READ invalidText WRITE setInvalidText NOTIFY invalidTextChanged)
    Q_PROPERTY(double min READ min WRITE setMin NOTIFY minChanged)
    Q_PROPERTY(double max READ max WRITE setMax NOTIFY maxChanged)
    Q_PROPERTY(QVariant defaultMin READ defaultMin NOTIFY defaultMinChanged)
    Q_PROPERTY(QVariant defaultMax READ defaultMax NOTIFY defaultMaxChanged)
    Q_PROPERTY(QVariant defaultValue READ defaultValue NOTIFY defaultChanged)

public:
    // The item states under the names QML reads (KxQuickItem.Synchronized);
    // same numbers as KxQItem::State.
    enum State {
        Idle = KxQItem::Idle,
        Offline = KxQItem::Offline,
        Requested = KxQItem::Requested,
        Storing = KxQItem::Storing,
        Synchronized = KxQItem::Synchronized,
        Preview = KxQItem::Preview,
    };
    Q_ENUM(State)

    explicit KxQuickItem(QObject* parent = nullptr);
    ~KxQuickItem() override;

    QString uid() const { return m_uid; }
    // Rebinds (releasing the previous item) and emits uidChanged, followed by
    // the value, state and text signals.
    void setUid(const QString& uid);

    // The bound item; null while unbound or while its service is missing.
    KxQItem* item() const { return m_item; }

    // The item's value in its source form: with `request` an Idle item is asked
    // for it; without, nothing is asked. Unbound: the locally written value.
    QVariant getValue(bool request);
    // The text the object shows: a text set with setText(), else the formatted
    // value (see text()). `request` as for getValue().
    QString getText(bool request);
    // Overrides the shown text; a null text returns to the formatted value.
    void setText(const QString& text);

    // `value`: the display form of the item's value; invalid (undefined in
    // QML) while there is none. Writing it while bound writes the item
    // (convertFromDisplay, then KxQItem::setValue); unbound it is kept here.
    QVariant value() const;
    void setValue(const QVariant& value);
    // Without an own text: invalidText while the value is invalid or null;
    // with neither unit nor decimals the item's own text; otherwise the display
    // value with `decimals` decimals (-1: from the item's "resolution") and the
    // unit appended.
    QString text() const;
    State state() const;
    // True once a write of the bound item ended in a state other than
    // Synchronized (refused by the device, failed on the way, the device
    // gone, also when its item leaves the tree); false again when the next
    // write starts storing or the uid changes. A refused write can still end synchronized on the
    // device's own value after its read-back: the flag stays, so rows can tell that the value they
    // show is not the one the user asked for, and it stays whatever the device holds later. A
    // write whose answer never came (lost with the line or with the item) is cleared by a
    // read-back that shows the very value written: the device had taken it.
    bool writeFailed() const { return m_writeFailed; }
    // The failure is the device's refusal: it answered that it does not
    // take the value (or the producer said so at once, without a write on
    // its way), rather than the answer being lost.
    bool writeRefused() const { return m_writeFailed && m_writeRefused; }
    // The value the failed write asked for, in display form; invalid when
    // nothing failed or the write's value is not known (a loader's commit).
    QVariant refusedValue() const;

    // A row on screen shows the value (KxQItem::isShown()): called once when
    // it starts and once when it stops. Counted, kept over rebinding, and
    // released with this object.
    Q_INVOKABLE void addViewer();
    Q_INVOKABLE void removeViewer();

    QString unit() const { return m_unit; }
    void setUnit(const QString& unit);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    QString invalidText() const { return m_invalidText; }
    void setInvalidText(const QString& text);

    // Range: an own minimum/maximum (set here, invalid until set) wins over
    // the item's "min"/"max" property; absent both, min is 0 and max is 1.
    double min() const;
    double max() const;
    // Stored in source form, so a display conversion applies both ways.
    void setMin(double min);
    void setMax(double max);
    QVariant ownMin() const { return m_ownMin; }
    QVariant ownMax() const { return m_ownMax; }
    // The item's "min", "max" and "defaultValue" properties in display form.
    QVariant defaultMin() const;
    QVariant defaultMax() const;
    QVariant defaultValue() const;

    // Display conversion of values, identity here; a subclass converts units.
    virtual QVariant convertToDisplay(const QVariant& value) const;
    virtual QVariant convertFromDisplay(const QVariant& value) const;

signals:
    void uidChanged();
    void valueChanged();
    void stateChanged();
    void writeFailedChanged();
    void textChanged();
    void unitChanged();
    void decimalsChanged();
    void invalidTextChanged();
    void minChanged();
    void maxChanged();
    void defaultMinChanged();
    void defaultMaxChanged();
    void defaultChanged();

protected:
    // Writes the bound item with a value in source form and keeps it as the
    // value being written, for the read-back that may show it taken; the
    // producer's result, -1 while unbound.
    int writeItem(const QVariant& source);
    // A property of the bound item changed (itemProduceProperty). The default
    // announces "min", "max" and "defaultValue" through the range signals.
    virtual void onDynamicPropertyChanged(const char* name);
    // An item was bound: on setUid(), when the uid's service appears later, or
    // when a replacement takes the place of a removed item. Runs after the
    // base's own connections and before the item is asked for its value, so a
    // subclass that connects to the item here also sees that first request.
    // Connections from the item to this object end with the binding.
    virtual void onItemBound(KxQItem* item);

private:
    void bindItem(KxQItem* item);
    void releaseItem();
    void onItemLost();
    void onItemValueChanged();
    void onItemStateChanged();
    void setWriteFailed(bool failed);
    // Clears a failure when the item now holds what was being written.
    void checkWriteTaken();
    void onItemTextChanged();
    void onItemPropertyChanged(const QByteArray& name);
    void announceAll();
    bool showsItemText() const;

    QString m_uid;
    std::unique_ptr<KxQItemResolver> m_resolver;
    KxQItem* m_item = nullptr;
    QVariant m_localValue;
    QString m_text; // null: show the formatted value
    QString m_unit;
    QString m_invalidText = QStringLiteral("--");
    QVariant m_ownMin;
    QVariant m_ownMax;
    int m_decimals = -1;
    int m_viewers = 0;
    KxQItem::State m_lastState = KxQItem::Idle;
    bool m_writeFailed = false;
    // The value of the last write that started storing, when known: this
    // object's own write, or a value a loader staged and then committed (it
    // leaves the preview and writes in one go).
    QVariant m_writingValue;
    QVariant m_stagedValue;
    bool m_ownWrite = false;
    // The last failure was the device's refusal, not a lost answer.
    bool m_writeRefused = false;
    bool m_leftPreview = false;
};

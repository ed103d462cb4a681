#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQuickItem.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// One device value as the pages see it (QML type "KxQuickItem"): the item
// tree's binding plus validity, the remote side's own text, resolution and
// step, the device's identity, one flag per item state, the bookkeeping of
// requests (requested at least once, forced re-read outstanding, finished),
// a write that hands back the producer's result and a signal when a write
// starts. A plain QObject like its base, so it also serves the headless run.
class TcQuickItem : public KxQuickItem
{
    Q_OBJECT
    Q_PROPERTY(double min READ min WRITE setMin NOTIFY minChanged)
    Q_PROPERTY(double max READ max WRITE setMax NOTIFY maxChanged)
    Q_PROPERTY(QVariant resolution READ resolution NOTIFY resolutionChanged)
    Q_PROPERTY(QVariant serial READ serial NOTIFY serialChanged)
    Q_PROPERTY(QVariant productId READ productId NOTIFY productIdChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY sourceTextChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString bind READ bind WRITE setBind NOTIFY uidChanged)
    Q_PROPERTY(KxQuickItem* self READ self CONSTANT)
    Q_PROPERTY(KxQuickItem* kxQItem READ self CONSTANT)
    Q_PROPERTY(bool valid READ valid WRITE setValid NOTIFY validChanged)
    Q_PROPERTY(double step READ step NOTIFY resolutionChanged)
    Q_PROPERTY(KxQItem::State stateValue READ stateValue NOTIFY stateValueChanged)
    Q_PROPERTY(bool inPreview READ inPreview NOTIFY stateValueChanged)
    Q_PROPERTY(bool isStoring READ isStoring NOTIFY stateValueChanged)
    Q_PROPERTY(bool isSynchronized READ isSynchronized NOTIFY stateValueChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY stateValueChanged)
    Q_PROPERTY(bool isRequested READ isRequested NOTIFY stateValueChanged)
    Q_PROPERTY(bool alreadyRequested READ alreadyRequested NOTIFY alreadyRequestedChanged)
    Q_PROPERTY(
        bool forcedRequest READ forcedRequest WRITE setForcedRequest NOTIFY forcedRequestChanged)
    Q_PROPERTY(bool requestFinished READ requestFinished NOTIFY requestFinishedChanged)
    Q_PROPERTY(bool fetchedSinceBound READ fetchedSinceBound NOTIFY stateValueChanged)
    Q_PROPERTY(double fetchedAt READ fetchedAt NOTIFY stateValueChanged)

public:
    explicit TcQuickItem(QObject* parent = nullptr);

    // Own minimum/maximum first, then the item's "min"/"max" property, both in
    // display form; absent both, 0 and 1. A "max" whose display form is
    // invalid gives 100.
    double min() const;
    double max() const;
    // The item's "resolution"; absent, null or 0 give the integer 1.
    QVariant resolution() const;
    double step() const;
    // "/Serial" and "/ProductId" of the device service holding the item, as
    // held locally (the device is not asked); invalid when missing. Announced
    // on rebinding, when either item appears and when its value changes.
    QVariant serial() const;
    QVariant productId() const;
    // The item's own text as the remote side formats it.
    QString sourceText() const;
    QString text() const;
    void setText(const QString& text);
    QString bind() const;
    void setBind(const QString& uid);
    KxQuickItem* self() { return this; }

    bool valid() const { return m_valid; }
    // Once written here, validity no longer follows the value.
    void setValid(bool valid);

    KxQItem::State stateValue() const;
    bool inPreview() const { return stateValue() == KxQItem::Preview; }
    bool isStoring() const { return stateValue() == KxQItem::Storing; }
    bool isSynchronized() const { return stateValue() == KxQItem::Synchronized; }
    bool isOffline() const { return stateValue() == KxQItem::Offline; }
    bool isRequested() const { return stateValue() == KxQItem::Requested; }
    bool alreadyRequested() const { return m_alreadyRequested; }
    bool forcedRequest() const { return m_forcedRequest; }
    void setForcedRequest(bool forced);
    // The value arrived, or a request that was made ended without one.
    bool requestFinished() const;
    // The item became Synchronized or Offline while bound here: what it
    // holds was fetched for this binding, not left by an earlier reader.
    bool fetchedSinceBound() const { return m_fetchedSinceBound; }
    // When the bound item's value (or its lack) last arrived, in ms since the
    // epoch as QML's Date.now() counts; -1 unbound or never fetched. A page
    // that reads a value itself just before its item set binds it compares
    // this with the time it opened.
    double fetchedAt() const;

    // Reads the value afresh: an item that is not Idle is put back to Idle
    // and, when watched, asked again so its producer asks the device.
    Q_INVOKABLE void requestValue();
    // The reader waits for the value before going on (a page before it
    // shows): asked for if it is not on its way yet, and read before what
    // nobody waits for (KxQItem::awaitValue()), after what the user waits
    // for.
    Q_INVOKABLE void awaitValue();
    // Writes a value given in display form; returns the producer's result
    // (0 taken), -1 while unbound.
    Q_INVOKABLE int setRawValue(const QVariant& value);

signals:
    void serialChanged();
    void productIdChanged();
    void resolutionChanged();
    void sourceTextChanged();
    void validChanged();
    void stateValueChanged();
    void alreadyRequestedChanged();
    void forcedRequestChanged();
    void requestFinishedChanged();
    void storingTriggered(const QString& itemPath, const QVariant& value, KxQItem::State state);

protected:
    void onDynamicPropertyChanged(const char* name) override;
    void onItemBound(KxQItem* item) override;

private slots:
    void onStateChanged();

private:
    void connectSourceText();
    void watchDeviceIdentity();
    KxQItem* deviceService() const;
    void updateValid();
    QVariant deviceValue(const char* path) const;

    // The state last handled by onStateChanged(); the base also announces its
    // state when it rebinds, which is no change of the item's state.
    KxQItem::State m_seenState = KxQItem::Idle;
    bool m_valid = false;
    bool m_validExplicit = false;
    bool m_alreadyRequested = false;
    bool m_forcedRequest = false;
    bool m_fetchedSinceBound = false;
    // To the device service (for items that appear) and to its two identity
    // items; replaced on every rebinding.
    QList<QMetaObject::Connection> m_identityWatch;
};

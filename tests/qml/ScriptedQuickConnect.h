/*
 * Holds plain values as QML properties that a script can set, and announces changes through
 * signals. A property written from QML goes through the setter that moc makes for MEMBER, which
 * emits the notify signal only when the value differs. resetUrl() is the one method a script
 * calls: it empties the values, partly through setAll(), then raises the reset count and ends with
 * endDiscovery().
 */
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// Stands in for the quick-connect back end in the QML tests: the members and
// signals the device list and its dialogs use, written and emitted by the
// test script itself. resetUrl() behaves as the back end's does.
class ScriptedQuickConnect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serialNumber MEMBER m_serialNumber NOTIFY serialNumberChanged)
    Q_PROPERTY(QString partNumber MEMBER m_partNumber NOTIFY partNumberChanged)
    Q_PROPERTY(QString productId MEMBER m_productId NOTIFY productIdChanged)
    Q_PROPERTY(QString installationProductId MEMBER m_installationProductId NOTIFY
                   installationProductIdChanged)
    Q_PROPERTY(QString blePincode MEMBER m_blePincode NOTIFY blePincodeChanged)
    Q_PROPERTY(bool deviceFound MEMBER m_deviceFound NOTIFY deviceFoundChanged)
    Q_PROPERTY(bool deviceConnectable MEMBER m_deviceConnectable NOTIFY deviceConnectableChanged)
    Q_PROPERTY(QString deviceUniqueId MEMBER m_deviceUniqueId NOTIFY deviceUniqueIdChanged)
    Q_PROPERTY(QString remoteInstallationId MEMBER m_remoteInstallationId NOTIFY
                   remoteInstallationIdChanged)
    Q_PROPERTY(
        QString remoteInstallation MEMBER m_remoteInstallation NOTIFY remoteInstallationChanged)
    Q_PROPERTY(bool installationFound MEMBER m_installationFound NOTIFY installationFoundChanged)
    Q_PROPERTY(int resetCount MEMBER m_resetCount NOTIFY resetCountChanged)

public:
    // The count and endDiscovery() come last, so that their handlers find every value already
    // cleared. The installation's product id, id and found flag are cleared without their change
    // signals, so the reset itself does not re-evaluate bindings to them.
    Q_INVOKABLE void resetUrl()
    {
        setAll({}, {}, {}, {}, false, false, {});
        m_installationProductId.clear();
        m_remoteInstallationId.clear();
        m_installationFound = false;
        // A second reset in a row finds this empty and emits nothing for it.
        if (!m_remoteInstallation.isEmpty()) {
            m_remoteInstallation.clear();
            emit remoteInstallationChanged();
        }
        // Goes up even when there was nothing to clear, so a script can tell one reset from two.
        ++m_resetCount;
        emit resetCountChanged();
        emit endDiscovery();
    }

signals:
    void serialNumberChanged();
    void partNumberChanged();
    void productIdChanged();
    void installationProductIdChanged();
    void blePincodeChanged();
    void deviceFoundChanged();
    void deviceConnectableChanged();
    void deviceUniqueIdChanged();
    void remoteInstallationIdChanged();
    void remoteInstallationChanged();
    void installationFoundChanged();
    void resetCountChanged();

    // No property stands behind these signals. Apart from endDiscovery(), which resetUrl() also
    // emits, they fire only when a script emits them.
    void startDiscovery();
    void endDiscovery();
    void notSignedIntoQpn();
    void remoteInstallationNotFound();
    void connectedToDevice();
    void errorConnectingToDevice();

private:
    // The first six values are all stored before the first signal, so no handler sees a new serial
    // number beside an old part number. Their signals go out even for equal values; the unique id
    // is stored after them and signalled only on a change.
    void setAll(const QString& serial, const QString& part, const QString& pid, const QString& pin,
                bool found, bool connectable, const QString& uid)
    {
        m_serialNumber = serial;
        m_partNumber = part;
        m_productId = pid;
        m_blePincode = pin;
        m_deviceFound = found;
        m_deviceConnectable = connectable;
        emit serialNumberChanged();
        emit partNumberChanged();
        emit productIdChanged();
        emit blePincodeChanged();
        emit deviceFoundChanged();
        emit deviceConnectableChanged();
        if (m_deviceUniqueId != uid) {
            m_deviceUniqueId = uid;
            emit deviceUniqueIdChanged();
        }
    }

    QString m_serialNumber;
    QString m_partNumber;
    QString m_productId;
    QString m_installationProductId;
    QString m_blePincode;
    bool m_deviceFound = false;
    bool m_deviceConnectable = false;
    QString m_deviceUniqueId;
    QString m_remoteInstallationId;
    QString m_remoteInstallation;
    bool m_installationFound = false;
    int m_resetCount = 0;
};

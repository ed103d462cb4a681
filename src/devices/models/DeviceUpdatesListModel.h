#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class KxQItem;

// The firmware updates of one device and of every device above it in its
// parent chain (a device behind a dongle behind a gateway): one row per
// device with an available update, topmost device first, plus the mandatory
// device to open the update page for and the progress of the whole chain.
// The model only reads the update items; it never asks a device for a value.
class DeviceUpdatesListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName NOTIFY serviceNameChanged)
    Q_PROPERTY(bool hasMandatory READ hasMandatory NOTIFY mandatoryDeviceChanged)
    Q_PROPERTY(QString mandatoryDevice READ mandatoryDevice NOTIFY mandatoryDeviceChanged)
    Q_PROPERTY(int updateProgress READ updateProgress NOTIFY updateProgressChanged)
    Q_PROPERTY(bool updateBusy READ updateBusy NOTIFY updateBusyChanged)
    Q_PROPERTY(int availableUpdates READ availableUpdates NOTIFY availableUpdatesChanged)
    Q_PROPERTY(
        QStringList updateableServices READ updateableServices NOTIFY availableUpdatesChanged)

public:
    enum Role {
        ServiceRole = Qt::UserRole + 1,
        MandatoryRole,
        ProgressRole,
    };

    // One device of the chain. Items belong to the item tree.
    struct DeviceData
    {
        KxQItem* service = nullptr;
        KxQItem* parentDevice = nullptr;
        KxQItem* availableItem = nullptr;
        KxQItem* mandatoryItem = nullptr;
        KxQItem* progressItem = nullptr;
        bool available = false;
        bool mandatory = false;
        int progress = 0;
    };

    explicit DeviceUpdatesListModel(QObject* parent = nullptr);
    ~DeviceUpdatesListModel() override;

    QString serviceName() const { return mServiceName; }
    void setServiceName(const QString& name);
    bool hasMandatory() const { return !mMandatoryDevice.isEmpty(); }
    QString mandatoryDevice() const { return mMandatoryDevice; }
    int updateProgress() const { return mUpdateProgress; }
    bool updateBusy() const { return mUpdateBusy; }
    int availableUpdates() const { return static_cast<int>(mRows.size()); }
    QStringList updateableServices() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void serviceNameChanged();
    void mandatoryDeviceChanged();
    void updateProgressChanged();
    void updateBusyChanged();
    void availableUpdatesChanged();

private slots:
    void parentDeviceChanged(QVariant value);
    void updateAvailableChanged(QVariant value);
    void updateMandatoryChanged(QVariant value);
    void updateProgressItemChanged(QVariant value);

private:
    using Chain = std::vector<std::unique_ptr<DeviceData>>;

    void addToTree(const QString& name);
    void parseTree(QList<DeviceData*>& rows, QString& mandatory);
    void disconnectDeviceData(const DeviceData& data) const;
    void disconnectChain();
    // Rebuilds chain and rows after the chain's shape may have changed.
    void rebuildChain();
    void watch(KxQItem* item, void (DeviceUpdatesListModel::*slot)(QVariant));
    void setMandatory(const QString& mandatory, const char* origin);
    QString logPrefix() const;

    QString mServiceName;
    Chain mChain;
    QString mMandatoryDevice;
    // Point into mChain; replaced together with it.
    QList<DeviceData*> mRows;
    bool mUpdateBusy = false;
    int mUpdateProgress = 0;
};

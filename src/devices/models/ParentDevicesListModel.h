#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QVariant>

class KxQItem;

// A device service and the chain of its parent devices (device, dongle,
// gateway, ...), narrowed by two patterns on the service uids: one row per
// chain member that matchPattern matches and filterPattern does not, in chain
// order. Follows later changes of the parent links.
class ParentDevicesListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName NOTIFY serviceNameChanged)
    Q_PROPERTY(
        QString matchPattern READ matchPattern WRITE setMatchPattern NOTIFY matchPatternChanged)
    Q_PROPERTY(
        QString filterPattern READ filterPattern WRITE setFilterPattern NOTIFY filterPatternChanged)
    Q_PROPERTY(QString rootService READ rootService NOTIFY parentsListChanged)

public:
    enum Role { ServiceRole = Qt::UserRole + 1 };

    // One member of the chain. Items belong to the item tree.
    struct DeviceData
    {
        KxQItem* service = nullptr;
        KxQItem* parentDevice = nullptr;
        KxQItem* parentService = nullptr;
        // Row of the last accepted member at or below this one, -1 for none.
        int filteredIndex = -1;
    };
    using DeviceList = QList<DeviceData>;

    explicit ParentDevicesListModel(QObject* parent = nullptr);
    ~ParentDevicesListModel() override;

    QString serviceName() const { return mServiceName; }
    void setServiceName(const QString& name);
    QString matchPattern() const { return mMatchPattern.pattern(); }
    void setMatchPattern(const QString& pattern);
    QString filterPattern() const { return mFilterPattern.pattern(); }
    void setFilterPattern(const QString& pattern);
    QString rootService() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void serviceNameChanged();
    void parentsListChanged();
    void matchPatternChanged();
    void filterPatternChanged();

private slots:
    void parentDeviceChanged(QVariant value);
    void serviceRemoved();

private:
    void refilter();
    void createUnfilteredList(DeviceList& list, const QString& name);
    void createFilteredList(DeviceList& chain, DeviceList& rows);
    void storeLists(DeviceList& chain, DeviceList& rows);
    void disconnectDeviceData(const DeviceData& data) const;
    void disconnectAll() const;
    void chainChanged(KxQItem* sender);

    QString mServiceName;
    QRegularExpression mMatchPattern;
    QRegularExpression mFilterPattern;
    DeviceList mChain;
    DeviceList mRows;
};

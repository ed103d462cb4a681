#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

// The program's one object for the cloud portal and for the gateway-wide
// state the pages need, published to QML as "MqttController". It lives on
// the GUI thread from start-up until the application is about to quit.
class MqttController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy WRITE setIsBusy NOTIFY isBusyStatusChanged)
    Q_PROPERTY(
        float deviceUpdateProgress READ deviceUpdateProgress NOTIFY deviceUpdateProgressChanged)
    Q_PROPERTY(
        QVariant deviceUpdateResult MEMBER mDeviceUpdateResult NOTIFY deviceUpdateResultChanged)
    Q_PROPERTY(int jd2ZntState MEMBER mJd2ZntState NOTIFY jd2ZntStateChanged)
    Q_PROPERTY(int jd2ZntError MEMBER mJd2ZntError NOTIFY jd2ZntErrorChanged)
    Q_PROPERTY(bool updateBusy READ updateBusy NOTIFY updateBusyStatusChanged)
    Q_PROPERTY(QJsonArray installations MEMBER mInstallations NOTIFY installationsChanged)
    Q_PROPERTY(QpnEnvironment qpnEnvironment READ qpnEnvironment WRITE setQpnEnvironment NOTIFY
                   qpnEnvironmentChanged)
    Q_PROPERTY(QString qpnWebHost READ qpnWebHost NOTIFY qpnEnvironmentChanged)
    Q_PROPERTY(QString acceptanceUser READ acceptanceUser NOTIFY qpnEnvironmentChanged)

public:
    enum QpnEnvironment {
        QpnEnvironmentAutomatic = 0,
        QpnEnvironmentProduction = 1,
        QpnEnvironmentBeta = 2,
        QpnEnvironmentAcceptance = 3,
    };
    Q_ENUM(QpnEnvironment)

    // The one instance, made on the first call. Null once shutdown() ran.
    static MqttController* getInstance();
    // Ends the instance while the application object still exists.
    static void shutdown();

    ~MqttController() override;

    bool isBusy() const { return mIsBusy; }
    void setIsBusy(bool busy);
    bool updateBusy() const { return mUpdateBusy; }
    void setUpdateBusy(bool busy);
    float deviceUpdateProgress() const { return mDeviceUpdateProgress; }
    void setDeviceUpdateProgress(float percent);
    Q_INVOKABLE void setDeviceUpdateResult(const QVariant& result);
    void setJd2ZntState(int state);
    void setJd2ZntError(int error);

    // The environment is fixed to production: the setter and the acceptance
    // credentials exist for a debug page and change nothing.
    QpnEnvironment qpnEnvironment() const { return QpnEnvironmentAutomatic; }
    void setQpnEnvironment(QpnEnvironment) {}
    QpnEnvironment effectiveQpnEnvironment() const;
    QString qpnApiHost() const;
    QString qpnWebHost() const;
    QString acceptanceUser() const;
    Q_INVOKABLE void setAcceptanceCredentials(const QString&, const QString&) {}
    QUrl buildUrl(const QString& path) const;
    Q_INVOKABLE QUrl qpnWebUrl(const QString& path, bool allowBeta) const;
    Q_INVOKABLE QUrl qpnWebUrl(const QString& path) const { return qpnWebUrl(path, true); }
    Q_INVOKABLE void qpnSignIn();
    Q_INVOKABLE void qpnSignUp();

    static constexpr const char* kSettingAcceptanceUser = "QPN/acceptanceUser";

signals:
    void qpnEnvironmentChanged();
    void isBusyStatusChanged();
    void updateBusyStatusChanged();
    void installationsChanged();
    void deviceUpdateProgressChanged();
    void deviceUpdateResultChanged();
    void jd2ZntStateChanged();
    void jd2ZntErrorChanged();

protected:
    explicit MqttController(QObject* parent = nullptr);
    // Hands a page to the desktop's browser; tests look instead.
    virtual void openInBrowser(const QUrl& url);

private:
    QSettings mSettings;
    bool mIsBusy = false;
    bool mUpdateBusy = false;
    float mDeviceUpdateProgress = 0;
    QVariant mDeviceUpdateResult;
    int mJd2ZntState = 0;
    int mJd2ZntError = 0;
    QJsonArray mInstallations;
};

#pragma once

#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>

class PortalAccount;
class PortalRequests;
class QTimer;

// The account's yearly summary: asked for once per sign-in, after the first
// installation list, and again while the portal prepares it; the year shown
// and the year the user dismissed. GUI thread only.
class PortalWrapped : public QObject
{
    Q_OBJECT

public:
    // Both outlive this object.
    PortalWrapped(PortalRequests& requests, const PortalAccount& account,
                  QObject* parent = nullptr);

    int year() const { return mYear; }
    int dismissedYear() const { return mDismissedYear; }
    void fetch();
    // Fetches unless this sign-in already did.
    void fetchOnce();
    void resetFetch();
    void setAvailableYear(int year);
    void updateYear();
    void dismiss();
    void undoDismiss();
    static QString dismissedKey(int year);
    // What the portal's answer to the summary request says: still being
    // prepared, or the summary's year and whether it is one for a fleet.
    struct Summary
    {
        bool pending = false;
        int year = 0;
        bool fleet = false;
    };
    static Summary readSummary(int status, const QByteArray& body);

signals:
    void yearChanged();

private:
    PortalRequests& mRequests;
    const PortalAccount& mAccount;
    QSettings mSettings;
    int mYear = 0;
    int mDismissedYear = 0;
    int mAvailableYear = 0;
    bool mFetchStarted = false;
    QTimer* mRetry = nullptr;
    int mRetries = 0;
};

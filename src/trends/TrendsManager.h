#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "trends/GapsDataClass.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>

// Reads the stored trend history of one device at a time through its
// "/Trends" items, turns the raw samples into values timed in UTC with gaps
// and uncertain lapses, keeps a backup per device serial so that the next
// fetch asks only for newer samples, and answers the pages' queries. One
// instance, published to QML as "trendsManager"; everything runs on the GUI
// thread.
class TrendsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool trendsFetched READ isTrendsFetched NOTIFY trendsFetched)
    Q_PROPERTY(bool fetchingTrends READ isFetchingTrends NOTIFY fetchingTrends)
    Q_PROPERTY(bool storedTrendsFailed READ isStoredTrendsFailed NOTIFY storedTrendsFailed)
    Q_PROPERTY(int temperatureUnit READ temperatureUnit WRITE setTemperatureUnit NOTIFY
                   temperatureUnitChanged)

public:
    static constexpr const char* TAG = "[TRENDS]";
    static constexpr int kMaxTrends = 8;
    static constexpr int kMaxSubTrends = 8;
    static constexpr quint32 kInvalid32 = 0xFFFFFFFF;
    // Replies that carry nothing usable (an empty tuple list, a short active
    // tuple) are asked again at most this often per fetch.
    static constexpr int kMaxEmptyReplies = 3;
    // Longest reboot or tuple list taken: more than a device holds means it
    // repeats itself.
    static constexpr int kMaxListEntries = 4096;

    struct BurstData
    {
        QByteArray data;
        quint32 timeRef = 0;
        quint32 interval = 0;
    };
    using TimeTuple = QPair<quint32, quint32>; // (time reference, UTC seconds)

    TrendsManager(KxQItem* root, QObject* parent = nullptr);
    ~TrendsManager() override;

    bool isTrendsFetched() const { return mTrendsFetched; }
    bool isFetchingTrends() const { return mFetchingTrends; }
    bool isStoredTrendsFailed() const { return mStoredTrendsFailed; }
    int temperatureUnit() const { return mTemperatureUnit; }
    void setTemperatureUnit(int unit);

    // Fetch and reset.
    Q_INVOKABLE void fetchData(QString service);
    // `service` is the page's device; the last fetched one when empty.
    Q_INVOKABLE void clearStoredTrends(QString service = QString());
    Q_INVOKABLE void addSample(uint16_t kxregId, double timeStamp, double value);
    Q_INVOKABLE void clearData();

    // Statistics, on calendar days of the local time zone.
    Q_INVOKABLE QList<double> getHourlyAverages(int kxregId, QDate day,
                                                bool partialValues = false) const;
    Q_INVOKABLE double getDailyMin(int kxregId, QDate day) const;
    Q_INVOKABLE double getDailyMax(int kxregId, QDate day) const;
    Q_INVOKABLE QStringList getDaysWithValues(int kxregId) const;

    // Series queries; times in UTC seconds.
    Q_INVOKABLE QList<qint64> getTimestamps(ushort kxregId) const;
    Q_INVOKABLE QList<float> getValues(ushort kxregId) const;
    Q_INVOKABLE float getValueAtTimestamp(ushort kxregId, qlonglong timestamp) const;
    Q_INVOKABLE QVariant getGaps(ushort kxregId) const;
    Q_INVOKABLE QVariantList getTrendDataAsSeries(ushort kxregId) const;
    Q_INVOKABLE qlonglong getLatestTimestamp() const;
    Q_INVOKABLE qlonglong getLatestTimestamp(ushort kxregId) const;
    Q_INVOKABLE qlonglong getOldestTimestamp() const;
    Q_INVOKABLE qlonglong getOldestTimestamp(ushort kxregId) const;
    Q_INVOKABLE bool isaUncertainTimestamp(qlonglong timestamp) const;
    Q_INVOKABLE bool isaUncertainTimestamp(qlonglong timestamp, ushort kxregId) const;
    Q_INVOKABLE uint8_t getNumberOfTrends() const;
    Q_INVOKABLE QList<uint16_t> getAvailableTrends() const;

    // The trends object of settings files and backups.
    Q_INVOKABLE void fromJson(QVariant jsonDoc, QString service = QString());
    Q_INVOKABLE QJsonDocument getJson() const;

    // Backup file.
    bool saveBurstDataToFile();
    bool loadBurstDataFromFile();
    bool deleteBurstDataFile();
    // Loads the trends of a backup's unpacked content; false, with nothing
    // loaded, for anything but acceptable version-2 trends.
    bool readBackup(const QByteArray& content, const QString& path = QString());
    // Where the backup of the current serial lives; empty without a serial.
    QString backupFilePath() const;
    // The backup's file name for a device serial: the serial itself when it
    // is a plain name, else a hash of it.
    static QString backupFileName(const QString& serial);
    QJsonObject buildJsonData_v2() const;
    QJsonArray buildJsonData_v1() const;
    void loadJsonData_v2(const QJsonObject& trends);
    void loadJsonData_v1(const QJsonObject& trends);

    // Decoding and timing, public for the tests that drive them with tables.
    void buildTrendsData();
    void buildTrendData(uchar trendIndex);
    static void sortBurstList(QList<BurstData>& list, bool ascending);
    QList<float> calculateValues(ushort kxregId, const QByteArray& data) const;
    static QList<quint32> calculateTimeRefs(uint timeRef, uint interval, uint count);
    QMap<qint64, float> calculateTimes(const QMap<qint64, float>& values, GapsDataClass& gaps,
                                       GapsDataClass& uncertain) const;
    void joinGaps();
    quint8 auxiliaryMode(ushort kxregId) const;
    bool isTemperatureKxReg(ushort kxregId) const;
    float toDisplayTempUnit(double value) const;

    // One push request as the device takes it.
    static QByteArray pushRequest(uchar trend, quint32 timeRef, uchar count);
    // The time references a sub-trend is asked at, in order: the one-sample
    // push just after `newest`, then one push per push span back in time
    // until the span is covered, the time reference reaches `held` (the
    // newest one already held), or it falls to one push span or less. Empty
    // when the sub-trend is not to be asked, also for a step or push size of
    // 0, which would never move the walk.
    static QList<QPair<quint32, uchar>> pushPlan(quint32 newest, quint32 step, quint32 pushSize,
                                                 quint32 samples, quint32 held);

    // Seams for tests: the clock the active tuple and the correction read
    // (UTC seconds), the inactivity time-out, the pause between a confirmed
    // clear and the next fetch, and the time a clear may take.
    void setClock(std::function<qint64()> now);
    void setTimerIntervals(int inactivityMs, int clearDelayMs, int clearTimeoutMs);
    void setTrendsFolder(const QString& folder) { mTrendsFolder = folder; }
    QString trendsFolder() const { return mTrendsFolder; }
    const QMap<ushort, QMap<qint64, float>>& trendData() const { return mTrendData; }
    const QHash<quint16, QList<BurstData>>& burstData() const { return mBurstData; }
    quint16 pushesRequested() const { return mPushesRequested; }
    quint16 pushesReceived() const { return mPushesReceived; }

    // The state the timing reads, for the table tests of the walk.
    void setTimeChain(quint32 activeTRef, quint32 activeTs, double correction,
                      const QList<quint32>& reboots, const QList<TimeTuple>& tuples);
    void setAvailableKxregs(const QList<quint16>& kxregs);
    void setKxregDefinition(quint16 kxregId, const QJsonObject& definition);
    void setGapsForTest(ushort kxregId, const GapsDataClass& gaps) { mGaps.insert(kxregId, gaps); }
    GapsDataClass gaps(ushort kxregId) const { return mGaps.value(kxregId); }
    GapsDataClass uncertainTimeLapses(ushort kxregId) const
    {
        return mUncertainTimeLapses.value(kxregId);
    }

signals:
    void trendsFetched();
    void fetchingTrends();
    void storedTrendsFailed();
    void storedTrendsCleared();
    void temperatureUnitChanged();

private slots:
    void onAvailableKxregs(KxQItem::State state);
    void onRebootList(KxQItem::State state);
    void onLastTimeRef(KxQItem::State state);
    void onTimeTuplesList(KxQItem::State state);
    void onActiveTimeTuple(KxQItem::State state);
    void onNumOfSubTrends(KxQItem::State state);
    void onMaxPushSamples(KxQItem::State state);
    void onSubTrendConfigStateChanged(KxQItem::State state);
    void onPushTrendStateChanged(KxQItem::State state);
    void onStoredTrendsCleared(KxQItem::State state);
    void onInactivityTimeout();

private:
    // Fetch sequence.
    void getAvailableKxRegs();
    void saveKxregs();
    void updateFinished();
    void finishWithError(const QString& text);
    void reportTrendsData() const;
    void resetData();
    void clearLists();
    void disconnections();
    void setFlags(bool fetching, bool fetched, bool failed);
    KxQItem* serviceItem(const QString& path);

    // Time references.
    void getLastTimeRef();
    void getActiveTimeTuple();
    void getTimeTupleList();
    void requestTimeTupleList(uint timeRef);
    void getRebootList();
    void requestRebootList(uint timeRef);
    void computeCorrection();
    // The value of a list step's reply; false while there is none yet, and
    // when the item went Offline, which ends the fetch.
    bool listReply(KxQItem* item, KxQItem::State state, const QString& offlineText,
                   QByteArray* value);
    // False, with a warning naming the operation, without a serial.
    bool hasSerial(const char* operation) const;
    // Counts a reply that carried nothing; false once the cap is reached
    // (the fetch then ended with an error).
    bool countEmptyReply(const char* what);

    // Configuration and pushes.
    void requestTrendsConfig();
    void setNumOfSubtrends(KxQItem* item);
    void setMaxPushSamples(KxQItem* item);
    void checkStartSubTrends(uchar trend);
    void getSubTrendConfig(uchar trend, uchar subTrend);
    void saveSubTrendConfigData(KxQItem* item);
    bool isSubtrendDataCompleted(uchar trend, uchar subTrend) const;
    void checkStartTrend(uchar trend, uchar subTrend);
    void requestTrendData(uchar trend);
    void askData(uchar trend, uchar subTrend);
    void askTimeRef(uchar trend, uint timeRef, uchar count);
    void reaskPendingPushes();
    void watchConfigItem(KxQItem* item, void (TrendsManager::*slot)(KxQItem::State));

    // Replies.
    void saveBurstData(uchar trendIndex);
    // True when every trend was asked and every push answered.
    bool allTrendsAnswered() const;
    void completeIfAnswered();

    template <typename T>
    QList<float> convertByteArrayToFloatVector(const QByteArray& data,
                                               const std::function<float(float)>& f) const;
    qint64 now() const;
    static QString kxregText(quint16 kxregId);

    bool mIsDemo = false;
    bool mIsMqtt = false;
    bool mTrendsFetched = false;
    bool mFetchingTrends = false;
    bool mStoredTrendsFailed = false;
    int mTemperatureUnit = 0;
    QString mService;
    KxQItem* mRootItem = nullptr; // not owned
    quint16 mProductId = 0;
    QString mSerial;
    QList<quint16> mAvailableKxregs;
    QHash<quint16, QJsonObject> mKxregDefinitions;
    quint16 mPushesRequested = 0;
    quint16 mPushesReceived = 0;
    quint32 mLastTimeRef = kInvalid32;
    quint32 mActiveTimeTupleNow = 0;
    quint32 mActiveTimeTupleTRef = 0;
    quint32 mActiveTimeTupleTs = 0;
    QList<quint32> mReboots;
    QList<quint32> mFileReboots;
    QList<TimeTuple> mTimeTuples;
    QList<TimeTuple> mFileTimeTuples;
    QList<quint32> mMaxPushSamples;
    QList<quint8> mNumOfSubTrends;
    QList<QList<quint32>> mTimeRefs;
    QList<QList<quint32>> mTimeSteps;
    QList<QList<quint32>> mNumSamples;
    QList<quint8> mSubTrendsConfigured;
    QList<bool> mTrendAsked; // every sub-trend of the trend was asked
    double mCorrection = 1.0;
    bool mRebootListRequested = false;
    bool mRebootListCompleted = false;
    // The items may go with their device service at any time: guarded.
    QPointer<KxQItem> mItemAvailableKxregs;
    QPointer<KxQItem> mItemRebootList;
    QPointer<KxQItem> mItemLastTimeRef;
    QPointer<KxQItem> mItemTimeTuple;
    QPointer<KxQItem> mItemActiveTimeTuple;
    QPointer<KxQItem> mItemAskData;
    QPointer<KxQItem> mItemPushData;
    QPointer<KxQItem> mItemKxregReply;
    QPointer<KxQItem> mItemClearData;
    QList<QPointer<KxQItem>> mConfigItems; // per-trend items watched in this fetch
    QTimer mInactivityTimer;
    QTimer mClearTimer;
    int mClearDelayMs = 3000;
    quint8 mRetries = 0;
    const quint8 mMaxRetries = 3;
    int mEmptyReplies = 0;
    QHash<quint8, quint32> mPendingPushes;
    QHash<quint8, QList<quint32>> mRequestedTimeRefs;
    QHash<quint8, quint32> mLastTrefReply;
    QMap<ushort, QMap<qint64, float>> mTrendData;
    QHash<ushort, GapsDataClass> mGaps;
    QHash<ushort, GapsDataClass> mUncertainTimeLapses;
    QHash<quint16, QList<BurstData>> mBurstData;
    QString mTrendsFolder;
    std::function<qint64()> mNow;
};

#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "trends/GapsDataClass.h"
#include "trends/TrendsBackupFile.h"
#include "trends/TrendsDecoder.h"
#include "trends/TrendsFetcher.h"
#include "trends/TrendsJsonCodec.h"
#include "trends/TrendsPushReader.h"
#include "trends/TrendsQueries.h"
#include "trends/TrendsState.h"
#include "trends/TrendsTimeChain.h"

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
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>

// Reads the stored trend history of one device at a time through its
// "/Trends" items, turns the raw samples into values timed in UTC with gaps
// and uncertain lapses, keeps a backup per device serial so that the next
// fetch asks only for newer samples, and answers the pages' queries. One
// instance, published to QML as "trendsManager"; everything runs on the GUI
// thread. A facade over parts with one role each: the fetch that drives the
// device, the decoding into timed values, the trends JSON, the backup file
// and the queries, all working on one TrendsState.
class TrendsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool trendsFetched READ isTrendsFetched NOTIFY trendsFetched)
    Q_PROPERTY(bool fetchingTrends READ isFetchingTrends NOTIFY fetchingTrends)
    Q_PROPERTY(bool storedTrendsFailed READ isStoredTrendsFailed NOTIFY storedTrendsFailed)
    Q_PROPERTY(int temperatureUnit READ temperatureUnit WRITE setTemperatureUnit NOTIFY
                   temperatureUnitChanged)

public:
    static constexpr int kMaxTrends = TrendsState::kMaxTrends;
    static constexpr int kMaxSubTrends = TrendsPushReader::kMaxSubTrends;
    static constexpr quint32 kInvalid32 = TrendsState::kInvalid32;
    static constexpr int kMaxEmptyReplies = TrendsTimeChain::kMaxEmptyReplies;
    static constexpr int kMaxListEntries = TrendsState::kMaxListEntries;

    using BurstData = TrendBurst;
    using TimeTuple = TrendTimeTuple;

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
    Q_INVOKABLE void addSample(uint16_t kxregId, double timeStamp, double value)
    {
        mState.addSample(kxregId, timeStamp, value);
    }
    Q_INVOKABLE void clearData();

    // Statistics, on calendar days of the local time zone.
    Q_INVOKABLE QList<double> getHourlyAverages(int kxregId, QDate day,
                                                bool partialValues = false) const
    {
        return mQueries.getHourlyAverages(kxregId, day, partialValues);
    }
    // The day's hours as the clock went through them, for lists that must
    // show each hour once (an export, a day's total).
    Q_INVOKABLE QList<qint64> getDayHourStarts(QDate day) const
    {
        return mQueries.getDayHourStarts(day);
    }
    Q_INVOKABLE QList<double> getDayHourAverages(int kxregId, QDate day,
                                                 bool partialValues = false) const
    {
        return mQueries.getDayHourAverages(kxregId, day, partialValues);
    }
    Q_INVOKABLE double getDailyMin(int kxregId, QDate day) const
    {
        return mQueries.getDailyMin(kxregId, day);
    }
    Q_INVOKABLE double getDailyMax(int kxregId, QDate day) const
    {
        return mQueries.getDailyMax(kxregId, day);
    }
    Q_INVOKABLE QStringList getDaysWithValues(int kxregId) const
    {
        return mQueries.getDaysWithValues(kxregId);
    }

    // Series queries; times in UTC seconds.
    Q_INVOKABLE QList<qint64> getTimestamps(ushort kxregId) const
    {
        return mQueries.getTimestamps(kxregId);
    }
    Q_INVOKABLE QList<float> getValues(ushort kxregId) const { return mQueries.getValues(kxregId); }
    Q_INVOKABLE float getValueAtTimestamp(ushort kxregId, qlonglong timestamp) const
    {
        return mQueries.getValueAtTimestamp(kxregId, timestamp);
    }
    Q_INVOKABLE QVariant getGaps(ushort kxregId) const { return mQueries.getGaps(kxregId); }
    Q_INVOKABLE QVariantList getTrendDataAsSeries(ushort kxregId) const
    {
        return mQueries.getTrendDataAsSeries(kxregId);
    }
    Q_INVOKABLE qlonglong getLatestTimestamp() const { return mQueries.getLatestTimestamp(); }
    Q_INVOKABLE qlonglong getLatestTimestamp(ushort kxregId) const
    {
        return mQueries.getLatestTimestamp(kxregId);
    }
    Q_INVOKABLE qlonglong getOldestTimestamp() const { return mQueries.getOldestTimestamp(); }
    Q_INVOKABLE qlonglong getOldestTimestamp(ushort kxregId) const
    {
        return mQueries.getOldestTimestamp(kxregId);
    }
    Q_INVOKABLE bool isaUncertainTimestamp(qlonglong timestamp) const
    {
        return mQueries.isaUncertainTimestamp(timestamp);
    }
    Q_INVOKABLE bool isaUncertainTimestamp(qlonglong timestamp, ushort kxregId) const
    {
        return mQueries.isaUncertainTimestamp(timestamp, kxregId);
    }
    Q_INVOKABLE uint8_t getNumberOfTrends() const { return uint8_t(mState.availableKxregs.size()); }
    Q_INVOKABLE QList<uint16_t> getAvailableTrends() const
    {
        return QList<uint16_t>(mState.availableKxregs.cbegin(), mState.availableKxregs.cend());
    }

    // The trends object of settings files and backups.
    Q_INVOKABLE void fromJson(QVariant jsonDoc, QString service = QString());
    Q_INVOKABLE QJsonDocument getJson() const;

    // Backup file.
    bool saveBurstDataToFile() { return mBackup.save(mSerial, mProductId, getJson().object()); }
    bool loadBurstDataFromFile();
    bool deleteBurstDataFile() { return mBackup.remove(mSerial); }
    // Loads the trends of a backup's unpacked content; false, with nothing
    // loaded, for anything but acceptable version-2 trends.
    bool readBackup(const QByteArray& content, const QString& path = QString());
    // Where the backup of the current serial lives; empty without a serial.
    QString backupFilePath() const { return mBackup.path(mSerial); }
    // The backup's file name for a device serial: the serial itself when it
    // is a plain name, else a hash of it.
    static QString backupFileName(const QString& serial);
    QJsonObject buildJsonData_v2() const { return mCodec.buildJsonData_v2(); }
    QJsonArray buildJsonData_v1() const { return mCodec.buildJsonData_v1(); }
    void loadJsonData_v2(const QJsonObject& trends) { mCodec.loadJsonData_v2(trends); }
    void loadJsonData_v1(const QJsonObject& trends) { mCodec.loadJsonData_v1(trends); }

    // Decoding and timing, public for the tests that drive them with tables.
    void buildTrendsData() { mDecoder.buildTrendsData(); }
    void buildTrendData(uchar trendIndex) { mDecoder.buildTrendData(trendIndex); }
    static void sortBurstList(QList<BurstData>& list, bool ascending);
    QList<float> calculateValues(ushort kxregId, const QByteArray& data) const
    {
        return mDecoder.calculateValues(kxregId, data);
    }
    static QList<quint32> calculateTimeRefs(uint timeRef, uint interval, uint count);
    QMap<qint64, float> calculateTimes(const QMap<qint64, float>& values, GapsDataClass& gaps,
                                       GapsDataClass& uncertain) const
    {
        return mDecoder.calculateTimes(values, gaps, uncertain);
    }
    void joinGaps() { mDecoder.joinGaps(); }
    quint8 auxiliaryMode(ushort kxregId) const { return mDecoder.auxiliaryMode(kxregId); }
    bool isTemperatureKxReg(ushort kxregId) const { return mDecoder.isTemperatureKxReg(kxregId); }
    float toDisplayTempUnit(double value) const { return mQueries.toDisplayTempUnit(value); }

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
    void setTimerIntervals(int inactivityMs, int clearDelayMs, int clearTimeoutMs)
    {
        mFetcher.setTimerIntervals(inactivityMs, clearDelayMs, clearTimeoutMs);
    }
    void setTrendsFolder(const QString& folder) { mBackup.setFolder(folder); }
    QString trendsFolder() const { return mBackup.folder(); }
    const QMap<ushort, QMap<qint64, float>>& trendData() const { return mState.trendData; }
    const QHash<quint16, QList<BurstData>>& burstData() const { return mState.burstData; }
    quint16 pushesRequested() const { return mFetcher.pushesRequested(); }
    quint16 pushesReceived() const { return mFetcher.pushesReceived(); }

    // The state the timing reads, for the table tests of the walk.
    void setTimeChain(quint32 activeTRef, quint32 activeTs, double correction,
                      const QList<quint32>& reboots, const QList<TimeTuple>& tuples);
    void setAvailableKxregs(const QList<quint16>& kxregs);
    void setKxregDefinition(quint16 kxregId, const QJsonObject& definition);
    void setGapsForTest(ushort kxregId, const GapsDataClass& gaps)
    {
        mState.gaps.insert(kxregId, gaps);
    }
    GapsDataClass gaps(ushort kxregId) const { return mState.gaps.value(kxregId); }
    GapsDataClass uncertainTimeLapses(ushort kxregId) const
    {
        return mState.uncertainTimeLapses.value(kxregId);
    }

signals:
    void trendsFetched();
    void fetchingTrends();
    void storedTrendsFailed();
    void storedTrendsCleared();
    void temperatureUnitChanged();

private:
    void updateFinished();
    void finishWithError(const QString& text);
    void reportTrendsData() const;
    void setFlags(bool fetching, bool fetched, bool failed);
    // The device's "/Settings/AuxiliaryInputMode" when it is known, else -1.
    int deviceAuxiliaryMode() const;
    TrendsDevice device() const { return {mRootItem, mService}; }
    // Starts over after a time-out with nothing open to ask again, keeping
    // the retries counted.
    void refetch();
    void onCleared();
    // Forgets the device and everything read, without a signal.
    void reset();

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
    TrendsState mState;
    TrendsDecoder mDecoder;
    TrendsJsonCodec mCodec;
    TrendsQueries mQueries;
    TrendsBackupFile mBackup;
    TrendsFetcher mFetcher;
};

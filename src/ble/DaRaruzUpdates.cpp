#include "ble/DaRaruzUpdates.h"

#include "ble/BleLog.h"
#include "ble/DaRaruzBytes.h"
#include "ble/KxService.h"

#include "firmware/finders/UpdateFinder.h"
#include "firmware/formats/BupFile.h"
#include "transport/KxRegisterIds.h"

#include <utility>

using DaRaruzBytes::le16;
using DaRaruzBytes::le24;

QByteArray DaRaruzUpdates::noUpdate()
{
    return QByteArray::fromHex("000000FFFFFF00FFFFFF");
}

DaRaruzUpdates::DaRaruzUpdates(const UpdateFinder* finder)
    : mFinder(finder), mAvailableValue(noUpdate())
{
}

void DaRaruzUpdates::check(const KxService& kx)
{
    mAvailableValue = noUpdate();
    mFound = false;
    if (!mFinder)
        return;
    auto three = [](quint32 v) {
        return (v & 0xFF0000) == 0 ? (v << 8) & 0xFFFFFF : v & 0xFFFFFF;
    };
    const quint32 a = three(kx.appVersion);
    const quint32 l = three(kx.bootloaderVersion);
    const quint16 s = kx.sdVersion;
    const quint16 prodId = kx.prodId;
    const quint16 groupId = kx.groupId;
    quint32 best = a;
    if ((kx.flags & 1) || (prodId == 0xA3A0 && (kx.appVersion & 0xFF0000) && a == 0x0110FF))
        best = 0xFFFFFF;
    bool found = false;
    bool mandatory = false;
    QString chosen;
    const QList<UpdateFinder::BupFileInfo> files = mFinder->fileInfos();
    for (const UpdateFinder::BupFileInfo& f : files) {
        const quint32 version = f.appVersion.value;
        tcDebug(lcBleAutoUpdate) << "Inspecting file" << f.fileName << found << version << best;
        if (version == 0xFFFFFF || (best != 0xFFFFFF && version <= best) ||
            (f.prodIds.isEmpty() && f.groupIds.isEmpty()) ||
            (prodId == KxReg::UnknownProductId && groupId == 0xFFFF))
            continue;
        if (!BupFile::matches(BupVersion3{a}, BupVersion3{l}, BupVersion2{s}, prodId, groupId,
                              f.minAppVersion, f.maxAppVersion, f.minBlVersion, f.maxBlVersion,
                              f.minSdVersion, f.maxSdVersion, f.prodIds, f.groupIds))
            continue;
        found = true;
        mandatory = mFinder->mandatoryUpdateDecider &&
                    mFinder->mandatoryUpdateDecider(kx::ProdId(prodId), kx::AppVersion(best));
        best = version;
        chosen = f.fileName;
    }
    if (!found)
        return;
    tcInfo(lcBleAutoUpdate) << "Found update" << chosen;
    mFound = true;
    mUpdater.setFileName(chosen);
    mAvailableValue = le16(quint16(1 + 2 * mandatory)) + QByteArray(1, '\0') + le24(kx.appVersion) +
                      QByteArray(1, '\0') + le24(best);
}

bool DaRaruzUpdates::prepareStart()
{
    if (!mContent.isEmpty()) {
        mUpdater.setFileData(std::exchange(mContent, QByteArray()));
        return true;
    }
    return mFound;
}

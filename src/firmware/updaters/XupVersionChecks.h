#pragma once

#include "firmware/formats/XupFile.h"
#include "firmware/formats/XupResult.h"
#include "firmware/updaters/XupInstances.h"
#include "firmware/updaters/XupState.h"

#include <QtCore/QtGlobal>

#include <functional>
#include <string>

// The checks around a transfer: that the device is the file's product and
// takes its version, which instances need the file, and after the transfer
// that each updated instance left its update firmware and runs the file's
// version. Replies come in as the device's four-byte register values.
class XupVersionChecks
{
public:
    // What the checks ask of the updater that owns them.
    struct Link
    {
        std::function<void(quint16 reg)> get;
        std::function<void(XupState::UpdateState state)> setState;
        std::function<void(const std::string& text)> echo;
        std::function<std::string(quint16 productId)> productName;
        // Every instance was checked: the transfer of those that need it
        // starts.
        std::function<Xup::Result()> checked;
    };

    XupVersionChecks(XupInstances& instances, Link link);

    void begin(const XupFile& file, bool forced);

    Xup::Result productId(const quint8* payload, bool err);
    Xup::Result minVersion(const quint8* payload, bool err);
    Xup::Result checkFw(quint16 reg, const quint8* payload, bool err);
    Xup::Result checkUdf(quint16 reg, const quint8* payload, bool err);
    Xup::Result verifyFw(quint16 reg, const quint8* payload, bool err);
    Xup::Result verifyUdf(quint16 reg, const quint8* payload, bool err);

    // Asks the next instance not yet checked, or not yet verified; false
    // when there is none left.
    bool nextCheck();
    bool nextVerify();

private:
    Xup::Result preCheckFw(quint16 reg, const quint8* payload, bool err);
    Xup::Result preCheckUdf(quint16 reg, const quint8* payload, bool err);
    std::string curText() const;

    XupInstances& mInstances;
    Link mLink;
    const XupFile* mFile = nullptr;
    bool mForced = false;
};

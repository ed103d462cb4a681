#pragma once

#include "transport/KxRegisterIds.h"

#include <QtCore/QtGlobal>

// The register ids the network transport treats specially, under the names
// its code uses; the ids themselves are the shared well-known ones.
namespace KxNetReg {
using KxReg::Ack;
using KxReg::AppVersion;
using KxReg::Connect;
using KxReg::Connectable;
using KxReg::Description2;
using KxReg::ProductId;
using KxReg::SerialNumber;
using KxReg::UpdateAvailable;
using KxReg::UpdateEnable;
using KxReg::UpdateStart;
constexpr quint16 UpdateGroupLast = KxReg::UpdateBegin;
constexpr quint16 MinAppVersion = KxReg::AppVersionMin;
constexpr quint16 Description1 = KxReg::Description;
constexpr quint16 BootVersion = KxReg::UdfVersion;
constexpr quint16 ChipAppVersionFirst = KxReg::AppVersionInstance0;
constexpr quint16 ChipAppVersionLast = KxReg::AppVersionInstance0 + KxReg::InstanceCount - 1;
constexpr quint16 ChipBootVersionFirst = KxReg::UdfVersionInstance0;
constexpr quint16 ChipBootVersionLast = KxReg::UdfVersionInstance0 + KxReg::InstanceCount - 1;
constexpr quint16 BaudRate = KxReg::LineSpeed;

inline bool isUpdateEnableGroup(quint16 id)
{
    return id >= UpdateEnable && id <= UpdateGroupLast;
}
} // namespace KxNetReg

// Status words of a reply (the Modbus window's second word, or derived from
// the hex frame's flags).
namespace KxNetStatus {
constexpr quint16 Ok = 0;
constexpr quint16 Failure = 0x8000;
constexpr quint16 UnknownRegister = 0x8001;
constexpr quint16 NotReadable = 0x8002;
constexpr quint16 WriteRefused = 0x8100;
constexpr quint16 UnknownOnWrite = 0x8101;
constexpr quint16 ReadOnly = 0x8102;
constexpr quint16 BadParameter = 0x8104;
constexpr quint16 NoReply = 0xFFFF;
} // namespace KxNetStatus

#pragma once

#include "transport/KxRegisterIds.h"

#include <QtCore/QtGlobal>

// The registers through which the firmware updaters speak to devices and to
// the item service.
namespace UpdateRegister {

using KxReg::Ack;
using KxReg::AppVersion;
using KxReg::AppVersionInstance0;
using KxReg::AppVersionMin;
using KxReg::Connect;
using KxReg::InstanceCount;
using KxReg::ProductId;
using KxReg::UdfVersionInstance0;
using KxReg::UpdateAvailable;
using KxReg::UpdateBegin;
using KxReg::UpdateData;
using KxReg::UpdateEnable;
using KxReg::UpdateEnd;
using KxReg::UpdateProgress;
using KxReg::UpdateStart;
constexpr quint16 BaudRate = KxReg::LineSpeed;
using KxReg::EvcsEthernetStatus;
using KxReg::EvcsNetworkStatus;

// Acknowledgement statuses of the start register towards the item service.
constexpr quint16 StartedStatus = 0xFFFF;
constexpr quint16 FailedStatusBase = 0x8000;

} // namespace UpdateRegister

#pragma once

#include <QtCore/QtGlobal>

// The registers through which the firmware updaters speak to devices and to
// the item service.
namespace UpdateRegister {

constexpr quint16 Ack = 0x0002;
constexpr quint16 UpdateEnable = 0x0010;
constexpr quint16 UpdateEnd = 0x0011;
constexpr quint16 UpdateData = 0x0012;
constexpr quint16 UpdateBegin = 0x0013;
constexpr quint16 UpdateAvailable = 0x0018;
constexpr quint16 UpdateProgress = 0x0019;
constexpr quint16 UpdateStart = 0x001A;
constexpr quint16 Connect = 0x0060;
constexpr quint16 ProductId = 0x0100;
constexpr quint16 AppVersion = 0x0102;
constexpr quint16 AppVersionMin = 0x0103;
// Per instance (processor) i, 0 to 15.
constexpr quint16 AppVersionInstance0 = 0x0160;
constexpr quint16 UdfVersionInstance0 = 0x0180;
constexpr int InstanceCount = 16;
constexpr quint16 BaudRate = 0xE800;

// Acknowledgement statuses of the start register towards the item service.
constexpr quint16 StartedStatus = 0xFFFF;
constexpr quint16 FailedStatusBase = 0x8000;

} // namespace UpdateRegister

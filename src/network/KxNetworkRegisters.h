#pragma once

#include <QtCore/QtGlobal>

// The register ids the network transport treats specially, in one place so
// that they can move to the project's shared header of well-known ids.
namespace KxNetReg {
constexpr quint16 Ack = 0x0002;
constexpr quint16 UpdateEnable = 0x0010;
constexpr quint16 UpdateGroupLast = 0x0013;
constexpr quint16 UpdateAvailable = 0x0018;
constexpr quint16 UpdateStart = 0x001A;
constexpr quint16 Connect = 0x0060;
constexpr quint16 Connectable = 0x0092;
constexpr quint16 ProductId = 0x0100;
constexpr quint16 AppVersion = 0x0102;
constexpr quint16 MinAppVersion = 0x0103;
constexpr quint16 SerialNumber = 0x010A;
constexpr quint16 Description1 = 0x010C;
constexpr quint16 Description2 = 0x010D;
constexpr quint16 BootVersion = 0x0110;
constexpr quint16 ChipAppVersionFirst = 0x0160;
constexpr quint16 ChipAppVersionLast = 0x016F;
constexpr quint16 ChipBootVersionFirst = 0x0180;
constexpr quint16 ChipBootVersionLast = 0x018F;
constexpr quint16 BaudRate = 0xE800;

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

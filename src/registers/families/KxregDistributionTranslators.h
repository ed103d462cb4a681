#pragma once

// Channel registers of the DC distribution and switching box: the packed
// status, mode, limit and user-interface fields of its switchable outputs and
// generic inputs, unpacked for the pages and packed again when a setting is
// edited.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>

namespace KxregFamily {

QList<QVariant> lestraneOutputStatus(const uchar* data, ushort length);
QByteArray lestraneOutputStatusToKxreg(const QList<QVariant>& values);
QList<QVariant> lestraneOutputCfgMode(const uchar* data, ushort length);
QByteArray lestraneOutputCfgModeToKxreg(const QList<QVariant>& values);
QList<QVariant> lestraneOutputCfgLimits(const uchar* data, ushort length);
QByteArray lestraneOutputCfgLimitsToKxreg(const QList<QVariant>& values);
QList<QVariant> lestraneOutputUiConfig(const uchar* data, ushort length);
QByteArray lestraneOutputUiConfigToKxreg(const QList<QVariant>& values);

QList<QVariant> lestraneInputStatus(const uchar* data, ushort length);
QList<QVariant> lestraneInputCfgMode(const uchar* data, ushort length);
QByteArray lestraneInputCfgModeToKxreg(const QList<QVariant>& values);
QList<QVariant> lestraneInputUiConfig(const uchar* data, ushort length);
QByteArray lestraneInputUiConfigToKxreg(const QList<QVariant>& values);

} // namespace KxregFamily

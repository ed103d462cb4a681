#pragma once

// Battery-management registers: the battery bank's configuration, per-battery
// and per-cell values, extreme cells, recent errors, balancer update progress
// and the status of distributors and their fuses. All are read-only.

#include <QtCore/QList>
#include <QtCore/QVariant>

namespace KxregFamily {

QList<QVariant> translateBatteryConfiguration(const uchar* data, ushort length);
QList<QVariant> translateBatteryCellVoltage(const uchar* data, ushort length);

QList<QVariant> translateBatteryCapacityN(const uchar* data, ushort length);
QList<QVariant> translateBatteryVoltageN(const uchar* data, ushort length);
QList<QVariant> translateBatteryCurrentN(const uchar* data, ushort length);
QList<QVariant> translateBatteryTemperatureN(const uchar* data, ushort length);
QList<QVariant> translateBatterySerialN(const uchar* data, ushort length);
QList<QVariant> translateBatteryFwVersionN(const uchar* data, ushort length);
QList<QVariant> translateBatteryStatusN(const uchar* data, ushort length);
QList<QVariant> translateBatteryCellVoltageN(const uchar* data, ushort length);
QList<QVariant> translateBatteryCellStatusN(const uchar* data, ushort length);

QList<QVariant> translateMinMaxCellId(const uchar* data, ushort length);
QList<QVariant> translateVoltageMinMax(const uchar* data, ushort length);
QList<QVariant> translateTemperatureKelvinMinMax(const uchar* data, ushort length);
QList<QVariant> translateLastErrors(const uchar* data, ushort length);
QList<QVariant> translatePramelBalancerUpdateProgress(const uchar* data, ushort length);

QList<QVariant> distributorStatus(const uchar* data, ushort length);
QList<QVariant> distributorFuseStatus(const uchar* data, ushort length);

} // namespace KxregFamily

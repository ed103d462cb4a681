#include "app/shell/DeviceGuardWords.h"

#include "platform/version/TcQmlModules.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QByteArray>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>
#include <QtQml/qqml.h>

void DeviceGuardWords::registerQmlSingleton()
{
    qmlRegisterSingletonType(
        TcQmlModule::kKxLib, 1, 0, "DeviceGuardWords",
        [](QQmlEngine*, QJSEngine* engine) -> QJSValue {
            QJSValue words = engine->newObject();
            words.setProperty(QStringLiteral("tavokShuntTestMode"),
                              engine->toScriptValue(QByteArray(KxReg::TestModeGuardWord,
                                                               KxReg::TestModeGuardWordSize)));
            // As eight hexadecimal digits: the meter page writes it through
            // the script library's hex conversion.
            words.setProperty(
                QStringLiteral("energyMeterCountersReset"),
                QString::fromLatin1(QByteArray(KxReg::EnergyCountersResetGuardWord,
                                               KxReg::EnergyCountersResetGuardWordSize)
                                        .toHex()));
            return words;
        });
}

#include "registers/translate/KxregTranslateLog.h"

Q_LOGGING_CATEGORY(lcKxregTranslate, "kx.registers.translate")

QString kxregHexId(uint id)
{
    return QStringLiteral("0x%1")
        .arg(id, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

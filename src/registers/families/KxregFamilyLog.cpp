#include "registers/families/KxregFamilyLog.h"

Q_LOGGING_CATEGORY(lcKxRegFamilies, "kx.registers.families")

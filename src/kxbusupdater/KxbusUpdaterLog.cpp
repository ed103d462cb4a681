#include "kxbusupdater/KxbusUpdaterLog.h"

Q_LOGGING_CATEGORY(lcKxbusUpdater, "kx.kxbusupdater")
Q_LOGGING_CATEGORY(lcKxbusUpdateFinder, "kx.kxbusupdater.finder")

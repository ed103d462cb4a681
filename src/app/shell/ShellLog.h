/*
 * Declares the shell's logging category for sources that log under it.
 */
#pragma once

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

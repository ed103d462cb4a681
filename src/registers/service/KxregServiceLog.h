#pragma once

#include <QtCore/QLoggingCategory>

// The item service, its device services and the register items log through
// this category, each line led by its bracketed tag.
Q_DECLARE_LOGGING_CATEGORY(lcKxRegService)

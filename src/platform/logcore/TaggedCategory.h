#pragma once

#include <QtCore/QLoggingCategory>

// A component's logging category together with the bracket tag its lines
// start with, so that the tag is written once, where the category is
// declared, and a line can still be filtered by the category's name:
//
//   TC_DECLARE_TAGGED_CATEGORY(lcFirmware, "[FM]")   // in the header
//   Q_LOGGING_CATEGORY(lcFirmware, "kx.firmware")    // in one .cpp
//   tcDebug(lcFirmware) << "Loaded" << count;        // "[FM] Loaded 3"
//
// The tag travels as the first operand, which keeps the lines as the support
// log has always shown them. A category declared without a tag does not
// compile with these macros.
#define TC_DECLARE_TAGGED_CATEGORY(name, tagText)                                                  \
    Q_DECLARE_LOGGING_CATEGORY(name)                                                               \
    inline constexpr char name##Tag[] = tagText;

// qCDebug and friends behind the category's tag. The member call keeps the
// result a stream, so ".noquote()" and "<<" chain after it.
#define tcDebug(category) qCDebug(category).operator<<(category##Tag)
#define tcInfo(category) qCInfo(category).operator<<(category##Tag)
#define tcWarning(category) qCWarning(category).operator<<(category##Tag)
#define tcCritical(category) qCCritical(category).operator<<(category##Tag)

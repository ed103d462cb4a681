#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <map>

// The text an update page shows for the result code of a failed update:
// `head` with the code in place of %1, then the translation (in `context`)
// of the code's text in `table`, or of `unknown` for a code the table
// lacks.
inline QString updaterErrorText(const char* context, const char* head,
                                const std::map<int, const char*>& table, const char* unknown,
                                int code)
{
    const auto it = table.find(code);
    const char* text = it == table.end() ? unknown : it->second;
    return QString::fromLatin1(head).arg(code) + QCoreApplication::translate(context, text);
}

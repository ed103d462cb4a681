#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

// The user's messages of the settings manager's error codes, in rich text.
// They keep the manager's translation context, which the translations have.
class SettingsErrorText
{
    Q_DECLARE_TR_FUNCTIONS(SettingsManager)

public:
    // The message of a SettingsManager::Error, its number in it;
    // `fileBytes` is the size of a file refused as too large.
    static QString describe(int code, qint64 fileBytes = -1);
};

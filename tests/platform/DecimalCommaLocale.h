#pragma once

#include <QtCore/QByteArray>

#include <clocale>
#include <cstdio>
#include <cstring>

// Sets the C locale to a German one while it lives, as the program does when
// the environment names it (QCoreApplication takes the locale from there):
// the C library's number texts then have a decimal comma. The locale must be
// generated on the machine (scripts/install-deps.sh makes it); active()
// tells whether it was.
class DecimalCommaLocale
{
public:
    static constexpr const char* kMissing =
        "the de_DE.UTF-8 locale is not generated on this machine (scripts/install-deps.sh "
        "makes it)";

    DecimalCommaLocale() : mBefore(std::setlocale(LC_ALL, nullptr))
    {
        mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && printsComma();
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, mBefore.constData()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return mActive; }

    // Whether printf writes one half as "0,5" in the calling thread.
    static bool printsComma()
    {
        char text[8];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        return std::strcmp(text, "0,5") == 0;
    }

private:
    const QByteArray mBefore;
    bool mActive = false;
};

#pragma once

// Helpers shared by the register dictionary and translator tests: fixture
// files in a temporary folder loaded as a dictionary of the case's own, and a
// capture of the loader's and the translator's log lines.

#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <utility>

namespace kxregtest {

// Collects every message while alive; warnings and errors separately.
class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kx.registers.translate.debug=true"));
        current() = this;
        mPrevious = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(mPrevious);
        current() = nullptr;
    }

    QStringList all;
    QStringList warnings; // warning, critical and fatal

    bool contains(const QString& text) const
    {
        for (const QString& line : all) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        LogCapture* c = current();
        if (!c)
            return;
        c->all.append(message);
        if (type != QtDebugMsg && type != QtInfoMsg)
            c->warnings.append(message);
    }

    QtMessageHandler mPrevious = nullptr;
};

// Writes both files and loads them into `dictionary`.
inline bool loadDictionary(KxregDictionary* dictionary, const QByteArray& kxregs,
                           const QByteArray& items,
                           const KxregDictionaryLoader::Deserializers* deserializers = nullptr,
                           const KxregDictionaryLoader::Serializers* serializers = nullptr)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString regsFile = dir.filePath(QStringLiteral("kxregs.json"));
    const QString itemsFile = dir.filePath(QStringLiteral("item_list.json"));
    for (const auto& [name, bytes] : {std::pair{regsFile, kxregs}, std::pair{itemsFile, items}}) {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    *dictionary = KxregDictionaryLoader::load(regsFile, itemsFile, deserializers, serializers);
    return true;
}

} // namespace kxregtest

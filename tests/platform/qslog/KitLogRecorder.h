#pragma once

#include "platform/qslog/QsLog.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <utility>

// Keeps every line the logging kit hands out, from any thread, with its
// level. The kit keeps its destinations for the life of the process: a test
// installs one recorder and takes the lines it is about.
class KitLogRecorder : public QsLogging::Destination
{
public:
    using Line = QPair<QString, QsLogging::Level>;

    static std::shared_ptr<KitLogRecorder> install()
    {
        auto recorder = std::make_shared<KitLogRecorder>();
        QsLogging::Logger::instance().addDestination(recorder);
        return recorder;
    }

    void write(const QString& message, QsLogging::Level level) override
    {
        QMutexLocker lock(&mMutex);
        mLines.append({message, level});
    }
    bool isValid() override { return true; }

    // The lines since the last take, oldest first.
    QList<Line> take()
    {
        QMutexLocker lock(&mMutex);
        return std::exchange(mLines, {});
    }
    QStringList takeTexts()
    {
        QStringList texts;
        for (const Line& line : take())
            texts.append(line.first);
        return texts;
    }

private:
    QMutex mMutex;
    QList<Line> mLines;
};

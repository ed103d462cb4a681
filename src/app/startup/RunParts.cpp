#include "app/startup/RunParts.h"

#include <QtQml/QQmlContext>

namespace Startup {

void RunParts::add(std::shared_ptr<void> owner, QObject* published, const char* contextName,
                   Life life)
{
    mParts.push_back({std::move(owner), published, contextName, std::move(life)});
}

void RunParts::publish(QQmlContext& context) const
{
    for (const Part& part : mParts) {
        if (part.contextName)
            context.setContextProperty(QString::fromLatin1(part.contextName), part.published);
        if (part.life.publish)
            part.life.publish(context);
    }
}

void RunParts::start()
{
    for (const Part& part : mParts) {
        if (part.life.start)
            part.life.start();
    }
}

void RunParts::stop()
{
    if (mStopped)
        return;
    mStopped = true;
    for (auto it = mParts.rbegin(); it != mParts.rend(); ++it) {
        if (it->life.stop)
            it->life.stop();
    }
}

void RunParts::drop()
{
    stop();
    // One at a time from the back: a part's destructor may still reach the
    // parts it was made from.
    while (!mParts.empty()) {
        Part& part = mParts.back();
        if (part.life.drop)
            part.life.drop();
        part.owner.reset();
        mParts.pop_back();
    }
}

} // namespace Startup

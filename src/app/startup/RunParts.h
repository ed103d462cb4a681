#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QQmlContext;

namespace Startup {

// The parts a run is composed of, in the order they are made. Each is
// published to the pages' context, started once the main page is up, and at
// quit stopped and then dropped in the reverse order, so a part goes before
// everything it was made from. The pages go between the two: they are gone
// before any part they refer to.
class RunParts
{
public:
    // What a part does besides being owned and published under its name.
    struct Life
    {
        // Extra context properties, beside or instead of the part's name.
        std::function<void(QQmlContext&)> publish;
        // After the main page loaded.
        std::function<void()> start;
        // At quit, while the pages still exist.
        std::function<void()> stop;
        // After the pages went, before the part is destroyed.
        std::function<void()> drop;
    };

    RunParts() = default;
    ~RunParts() { drop(); }
    RunParts(const RunParts&) = delete;
    RunParts& operator=(const RunParts&) = delete;

    // Takes `part` over; with `contextName` the pages see it by that name.
    template <typename T>
    T* own(std::unique_ptr<T> part, const char* contextName = nullptr, Life life = {})
    {
        T* object = part.get();
        QObject* published = nullptr;
        if constexpr (std::is_base_of_v<QObject, T>)
            published = object;
        add(std::shared_ptr<void>(std::move(part)), published, contextName, std::move(life));
        return object;
    }

    // A part whose owner is elsewhere (a singleton, the application object).
    void use(QObject* part, const char* contextName, Life life = {})
    {
        add(nullptr, part, contextName, std::move(life));
    }

    // A step of the life cycle with no object of its own.
    void step(Life life) { add(nullptr, nullptr, nullptr, std::move(life)); }

    void publish(QQmlContext& context) const;
    void start();
    // Each of these runs once; later calls do nothing.
    void stop();
    void drop();

private:
    struct Part
    {
        std::shared_ptr<void> owner;
        QObject* published = nullptr;
        const char* contextName = nullptr;
        Life life;
    };

    void add(std::shared_ptr<void> owner, QObject* published, const char* contextName, Life life);

    std::vector<Part> mParts;
    bool mStopped = false;
};

} // namespace Startup

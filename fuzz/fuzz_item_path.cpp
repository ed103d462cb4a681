// Feeds arbitrary bytes as item paths (UTF-8, one path per line) into a
// private item tree: creates each path, looks it up again, checks the tree's
// order and identity invariants, and takes every other created item out again.
// Aborts on the first broken invariant.

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok, const char* what, const QString& path)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s (path \"%s\")\n", what, qPrintable(path));
    std::abort();
}

// Looks at one level only; the caller walks from an item up to the root to cover the levels above
// it. The strict comparison of ids also rules out two children with the same id.
void checkChildren(const KxQItem* parent, const QString& path)
{
    const auto& children = parent->itemChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        check(children[i]->itemParent() == parent, "child knows its parent", path);
        check(children[i]->index() == int(i), "index() is the position", path);
        check(i == 0 || children[i - 1]->id() < children[i]->id(), "children in id order", path);
    }
}

// Removed items are deleted later; deliver those deletions each run.
QCoreApplication* app()
{
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does;
    // hence the statics.
    static int argc = 1;
    static char name[] = "fuzz_item_path";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return &instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList paths = input.split(u'\n');
    if (paths.size() > 64)
        return 0;

    auto service = std::make_unique<KxQItemLocal>();
    for (int n = 0; n < paths.size(); ++n) {
        const QString& path = paths[n];
        // Empty parts are dropped, so "/a//b/" gives a and b, and the rebuilt path below must read
        // "/a/b".
        const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
        KxQItem* item = service->itemGetOrCreate(path, true, false);
        check(item != nullptr, "get-or-create gives an item", path);
        check(service->itemGet(path) == item, "itemGet finds what was created", path);
        check(service->itemGetOrCreate(path, true, false) == item, "same path, same item", path);
        // Lines such as "" or "///" have no segments and must resolve to the service itself, which
        // must not reach the removal step below.
        if (segments.isEmpty()) {
            check(item == service.get(), "an empty path is the item itself", path);
            continue;
        }
        check(item->id() == segments.last(), "id is the last segment", path);
        check(item->getRelId(service.get()) == u'/' + segments.join(u'/'),
              "getRelId rebuilds the path", path);
        check(service->itemGet(item->getRelId(service.get())) == item, "the relative id leads back",
              path);
        for (const KxQItem* up = item; up; up = up->itemParent())
            checkChildren(up, path);

        // Odd lines are taken out again, so later paths run against a changed tree: with "a/b" and
        // then "a", the second line removes a with b beneath it.
        if (n % 2 == 1) {
            KxQItem* parent = item->itemParent();
            check(parent->itemRemoveChild(item), "a child can be removed", path);
            // The removed item is still read here, which works only because its deletion waits for
            // the event delivery at the end of the run.
            check(item->isRemoved(), "removed item knows it", path);
            check(service->itemGet(path) == nullptr, "a removed path is gone", path);
            checkChildren(parent, path);
        }
    }
    // The tree goes first, so deletions posted while it is destroyed are delivered too. No event
    // loop runs here; without the explicit call, removed items would pile up from run to run.
    service.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

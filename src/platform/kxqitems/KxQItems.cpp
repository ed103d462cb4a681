#include "platform/kxqitems/KxQItems.h"

#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"

#include <memory>

namespace {

// The root and its producer live until the process ends; the producer is
// declared first so it outlives the items that point at it.
struct Tree
{
    KxQItemProducer producer;
    std::unique_ptr<KxQItemLocal> root = std::make_unique<KxQItemLocal>(&producer);
    Tree() { producer.setServices(root.get()); }
};

} // namespace

KxQItem* KxQItems::getRoot()
{
    static Tree tree;
    return tree.root.get();
}

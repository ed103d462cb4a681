#include "app/shell/ShownTabChain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>

namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A rectangle with neither fill nor border, or a text without text, draws
// nothing: a frame that only holds other items covers nothing. A shadow
// does not hide what lies beneath it.
bool paints(const QQuickItem* item)
{
    if (!(item->flags() & QQuickItem::ItemHasContents))
        return false;
    // Shadows and effects reach far beyond the item that casts them.
    if (item->inherits("QQuickShaderEffectSource") || item->inherits("QQuickShaderEffect"))
        return false;
    if (item->inherits("QQuickText"))
        return !item->property("text").toString().isEmpty();
    if (!item->inherits("QQuickRectangle"))
        return true;
    if (item->property("color").value<QColor>().alpha() > 0)
        return true;
    const QObject* border = item->property("border").value<QObject*>();
    return border && border->property("width").toReal() > 0 &&
           border->property("color").value<QColor>().alpha() > 0;
}

// The children in the order they are drawn, the last on top.
QList<QQuickItem*> paintOrder(const QQuickItem* item)
{
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    return children;
}

bool transitionRuns(const QObject* popup, const char* which)
{
    const auto* transition = popup->property(which).value<QObject*>();
    return transition && transition->property("running").toBool();
}

// The popup that the item lays out (its content's item holds it), or null.
const QObject* popupOf(const QQuickItem* item)
{
    return item->inherits("QQuickPopupItem") ? item->parent() : nullptr;
}

// A popup that closes stays drawn through its exit transition, its dim
// (stacked right beneath it) fading out too: a dialog opened meanwhile must
// not share its keys with it, nor the page the dim uncovers be held hidden.
bool leaving(const QQuickItem* item)
{
    const QQuickItem* popupItem = item;
    const QQuickItem* overlay = item->parentItem();
    if (!popupOf(item) && overlay && overlay->inherits("QQuickOverlay")) {
        const QList<QQuickItem*> layers = overlay->childItems();
        const qsizetype at = layers.indexOf(const_cast<QQuickItem*>(item));
        popupItem = at >= 0 && at + 1 < layers.size() ? layers[at + 1] : nullptr;
    }
    const QObject* popup = popupItem ? popupOf(popupItem) : nullptr;
    return popup && transitionRuns(popup, "exit");
}

// Whether the item or one above it has faded out or is on its way out. A
// popup that opens fades in from nothing, and the keys typed as it opens are
// meant for it.
bool leavingOrFaded(const QQuickItem* item)
{
    for (const QQuickItem* it = item; it; it = it->parentItem()) {
        if (leaving(it))
            return true;
        // Of the pages of a stack only the current one stays: the one it
        // covers is hidden, and the one it replaces is sliding out.
        const QQuickItem* stack = it->parentItem();
        if (stack && stack->inherits("QQuickStackView") &&
            stack->property("currentItem").value<QQuickItem*>() != it)
            return true;
        const QObject* popup = popupOf(it);
        if (it->opacity() <= 0 && !(popup && transitionRuns(popup, "enter")))
            return true;
    }
    return false;
}

// The item drawn on top at `scenePos` below `item`, leaving out `skip`.
QQuickItem* topAt(QQuickItem* item, const QPointF& scenePos, const QQuickItem* skip)
{
    if (item == skip || !item->isVisible() || item->opacity() <= 0 || leaving(item))
        return nullptr;
    const QPointF local = item->mapFromScene(scenePos);
    const bool inside = QRectF(0, 0, item->width(), item->height()).contains(local);
    if (item->clip() && !inside)
        return nullptr;
    const QList<QQuickItem*> children = paintOrder(item);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->z() < 0)
            break;
        if (QQuickItem* hit = topAt(*it, scenePos, skip))
            return hit;
    }
    if (inside && paints(item))
        return item;
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->z() >= 0)
            continue;
        if (QQuickItem* hit = topAt(*it, scenePos, skip))
            return hit;
    }
    return nullptr;
}

// Whether `a` is drawn over `b`, neither holding the other.
bool drawnOver(const QQuickItem* a, const QQuickItem* b)
{
    QList<const QQuickItem*> chainA;
    for (const QQuickItem* it = a; it; it = it->parentItem())
        chainA.prepend(it);
    QList<const QQuickItem*> chainB;
    for (const QQuickItem* it = b; it; it = it->parentItem())
        chainB.prepend(it);
    qsizetype i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    if (i == 0 || i >= chainA.size() || i >= chainB.size())
        return false;
    const QQuickItem* below = chainA[i - 1];
    const QList<QQuickItem*> order = paintOrder(below);
    return order.indexOf(chainA[i]) > order.indexOf(chainB[i]);
}

bool scrollsVertically(const QQuickItem* item)
{
    return item->inherits("QQuickFlickable") &&
           item->property("contentHeight").toReal() > item->height() + 0.5;
}

// Items that take Tab for their own: a web page moves between its own
// fields, a text area that types Tab as a character keeps it.
bool keepsTab(const QQuickItem* item)
{
    if (item->inherits("QQuickTextEdit") && !item->property("tabChangesFocus").toBool())
        return true;
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (it->inherits("QQuickWebEngineView") || it->inherits("QQuickWebView"))
            return true;
    return false;
}

} // namespace

void ShownTabChain::install()
{
    static ShownTabChain* chain = nullptr;
    if (chain || !QCoreApplication::instance())
        return;
    chain = new ShownTabChain(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(chain);
}

bool ShownTabChain::isShown(QQuickItem* item, qreal* scroll, QQuickItem** list)
{
    QQuickWindow* window = item->window();
    if (!window || !item->isVisible() || leavingOrFaded(item))
        return false;
    // A dialog opened in this same pass is laid out only with the next
    // frame: until then its layouts have given their items no size. Each
    // layout above the item lays it out now, the outermost first, so that
    // the keys typed at once after the click meet it where it will stand.
    QList<QQuickItem*> above;
    for (QQuickItem* it = item; it; it = it->parentItem())
        above.prepend(it);
    for (QQuickItem* it : std::as_const(above))
        it->ensurePolished();
    // The item is judged where it will stand: a swipe view's page where the
    // view settles, a row of the nearest list that scrolls up and down where
    // the list would scroll it to. Each moves the content of its view.
    struct Move
    {
        QQuickItem* content;
        QPointF by;
    };
    QList<Move> moves;
    QRectF rect = sceneRect(item);
    QQuickItem* flickable = nullptr;
    qreal flick = 0;
    for (QQuickItem* it = item->parentItem(); it; it = it->parentItem()) {
        auto* content = it->property("contentItem").value<QQuickItem*>();
        if (!it->inherits("QQuickFlickable") || !content)
            continue;
        const QQuickItem* swipe = it->parentItem();
        if (swipe && swipe->inherits("QQuickSwipeView")) {
            const auto* page = swipe->property("currentItem").value<QQuickItem*>();
            if (page) {
                const QPointF by(it->property("contentX").toReal() - page->x(), 0);
                moves.append({content, by});
                rect.translate(by);
            }
        } else if (!flickable && scrollsVertically(it)) {
            flickable = it;
            const QRectF view = sceneRect(it);
            const qreal y = it->property("contentY").toReal();
            const qreal top = it->property("originY").toReal();
            const qreal bottom = top + it->property("contentHeight").toReal() - it->height();
            qreal to = y;
            if (rect.top() < view.top())
                to = y - (view.top() - rect.top());
            else if (rect.bottom() > view.bottom())
                to = y + std::min(rect.bottom() - view.bottom(), rect.top() - view.top());
            to = std::clamp(to, top, std::max(top, bottom));
            flick = to - y;
            moves.append({content, QPointF(0, -flick)});
            rect.translate(0, -flick);
        }
    }
    const auto moved = [&moves](const QQuickItem* it) {
        QPointF by;
        for (const Move& move : moves)
            if (move.content == it || move.content->isAncestorOf(it))
                by += move.by;
        return by;
    };
    QRectF shown = rect.intersected(QRectF(0, 0, window->width(), window->height()));
    for (QQuickItem* it = item->parentItem(); it && !shown.isEmpty(); it = it->parentItem())
        if (it->clip())
            shown = shown.intersected(sceneRect(it).translated(moved(it)));
    if (shown.width() < 1 || shown.height() < 1)
        return false;
    // Not all under something unrelated drawn over it (a panel, a layer, a
    // dialog's dim): its middle or a quarter of it is free. A view still
    // moving is left out: what it shows now is not what will stand there.
    const QQuickItem* skip = nullptr;
    for (const Move& move : moves)
        if (!move.by.isNull())
            skip = move.content;
    const auto covered = [&](const QPointF& at) {
        const QQuickItem* top = topAt(window->contentItem(), at, skip);
        return top && top != item && !item->isAncestorOf(top) && !top->isAncestorOf(item) &&
               drawnOver(top, item);
    };
    const QPointF c = shown.center();
    const qreal dx = shown.width() / 4;
    const qreal dy = shown.height() / 4;
    if (covered(c) && covered(c + QPointF(-dx, -dy)) && covered(c + QPointF(dx, -dy)) &&
        covered(c + QPointF(-dx, dy)) && covered(c + QPointF(dx, dy)))
        return false;
    if (scroll)
        *scroll = flick;
    if (list)
        *list = flick != 0 ? flickable : nullptr;
    return true;
}

namespace {

// A row of a list or of a page of settings says so with `listRow`; a
// control in it is a row's too.
QQuickItem* rowOf(QQuickItem* item)
{
    for (QQuickItem* it = item; it; it = it->parentItem())
        if (it->property("listRow").toBool())
            return it;
    return nullptr;
}

QQuickItem* scrollerOf(const QQuickItem* item)
{
    for (QQuickItem* it = item->parentItem(); it; it = it->parentItem())
        if (it->inherits("QQuickFlickable"))
            return it;
    return nullptr;
}

// Up and Down move between rows only where nothing else takes them: on a
// row itself, or on a button, switch or box in it (a number field or a
// slider steps its value with them).
bool movesBetweenRows(QQuickItem* item)
{
    QQuickItem* row = rowOf(item);
    return row && (row == item || item->inherits("QQuickAbstractButton"));
}

// The popup on top that stays open, or else the window's content.
QQuickItem* shownTop(QQuickWindow* window)
{
    const QList<QQuickItem*> items = window->contentItem()->childItems();
    for (QQuickItem* overlay : items) {
        if (!overlay->inherits("QQuickOverlay"))
            continue;
        const QList<QQuickItem*> layers = overlay->childItems();
        for (auto it = layers.crbegin(); it != layers.crend(); ++it)
            if (popupOf(*it) && (*it)->isVisible() && !leaving(*it))
                return *it;
    }
    return window->contentItem();
}

} // namespace

bool ShownTabChain::focusShown(QQuickItem* from, QQuickItem* to, bool backward)
{
    qreal scroll = 0;
    QQuickItem* list = nullptr;
    if (!isShown(to, &scroll, &list))
        return false;
    if (list)
        list->setProperty("contentY", list->property("contentY").toReal() + scroll);
    to->forceActiveFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // A focus scope hands the focus on to the item it last held: the one
    // the focus came from, or one that Tab does not stop at.
    const QQuickItem* now = from->window()->activeFocusItem();
    return now != from && (now == to || now->activeFocusOnTab());
}

void ShownTabChain::moveToRow(QQuickItem* item, bool up)
{
    // The rows above or below in the same list, nearest first, whatever
    // order the list made its rows in.
    QQuickItem* row = rowOf(item);
    const QQuickItem* scroller = scrollerOf(row);
    const QQuickItem* content =
        scroller ? scroller->property("contentItem").value<QQuickItem*>() : nullptr;
    const auto top = [content](const QQuickItem* it) {
        return content ? it->mapToItem(content, QPointF()).y() : it->mapToScene(QPointF()).y();
    };
    const qreal from = top(row);
    QList<std::pair<qreal, QQuickItem*>> rows;
    QSet<QQuickItem*> seen;
    for (QQuickItem* next = item->nextItemInFocusChain(true);
         next && next != item && !seen.contains(next); next = next->nextItemInFocusChain(true)) {
        seen.insert(next);
        QQuickItem* other = rowOf(next);
        if (!other || other == row || !next->isVisible() || !next->isEnabled() ||
            scrollerOf(other) != scroller)
            continue;
        const qreal distance = up ? from - top(other) : top(other) - from;
        if (distance > 0 && std::none_of(rows.cbegin(), rows.cend(), [other](const auto& r) {
                return rowOf(r.second) == other;
            }))
            rows.append({distance, next});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, next] : std::as_const(rows))
        if (focusShown(item, next, up))
            return;
}

bool ShownTabChain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (!item || !item->window() || item->window()->activeFocusItem() != item)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        !(key->modifiers() & Qt::ShiftModifier) && movesBetweenRows(item)) {
        moveToRow(item, key->key() == Qt::Key_Up);
        event->accept();
        return true;
    }
    const bool backward = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!backward && key->key() != Qt::Key_Tab)
        return false;
    if (keepsTab(item))
        return false;
    // The keys may be left in a dialog that is closing or gone as another
    // opens (a closing popup hands them to whichever it finds): Tab then
    // goes on in the dialog on top, not round the one on its way out.
    QQuickItem* from = item;
    if (!item->isVisible() || leavingOrFaded(item))
        from = shownTop(item->window());
    QSet<QQuickItem*> seen;
    for (QQuickItem* next = from->nextItemInFocusChain(!backward);
         next && next != item && !seen.contains(next);
         next = next->nextItemInFocusChain(!backward)) {
        seen.insert(next);
        if (focusShown(item, next, backward))
            break;
    }
    // With nothing else shown, the focus stays where it is.
    event->accept();
    return true;
}

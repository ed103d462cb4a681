#include "app/shell/EdgeSwipe.h"

EdgeSwipe::EdgeSwipe(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void EdgeSwipe::setSwipeEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    emit enabledChanged();
}

void EdgeSwipe::setEdgeWidth(int width)
{
    if (mEdgeWidth == width)
        return;
    mEdgeWidth = width;
    emit edgeWidthChanged();
}

/*
 * Answers the child queries from whichever view is on show at that moment, so count, child and
 * index agree; with none, the stack has no children.
 */
#include "platform/web/viewstackaccessible.h"

#include "platform/web/viewstack.h"

ViewStackAccessible::ViewStackAccessible(ViewStack *stack) : QAccessibleWidget(stack) {}

QAccessibleInterface *ViewStackAccessible::shownView() const
{
    QWidget *const shown = static_cast<const ViewStack *>(widget())->shown();
    return shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
}

int ViewStackAccessible::childCount() const
{
    return shownView() ? 1 : 0;
}

QAccessibleInterface *ViewStackAccessible::child(int index) const
{
    return index == 0 ? shownView() : nullptr;
}

int ViewStackAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessibleInterface *const shown = shownView();
    // Without the null test, a null child would match an empty stack.
    return shown && child == shown ? 0 : -1;
}

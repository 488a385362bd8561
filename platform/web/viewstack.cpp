#include "platform/web/viewstack.h"

#include "platform/web/viewstackaccessible.h"

#include <QAccessible>
#include <QGridLayout>
#include <QPainter>

ViewStack::ViewStack(QWidget *parent) : QWidget(parent)
{
    // Installing the same factory again does nothing.
    QAccessible::installFactory(&ViewStack::accessibleFor);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A click before any view is on show gives the stack the keys, and it
    // hands them to the view raised first (reclaimFocus): a click into the
    // picture area counts from the moment the window is there.
    setFocusPolicy(Qt::ClickFocus);
}

QAccessibleInterface *ViewStack::accessibleFor(const QString &className, QObject *object)
{
    // Null lets Qt go on to other factories.
    if (className != QLatin1StringView(staticMetaObject.className()))
        return nullptr;
    if (auto *stack = qobject_cast<ViewStack *>(object))
        return new ViewStackAccessible(stack);
    return nullptr;
}

void ViewStack::addView(QWidget *view)
{
    static_cast<QGridLayout *>(layout())->addWidget(view, 0, 0);
}

void ViewStack::reclaimFocus()
{
    QWidget *const focus = window()->focusWidget();
    // With no focus widget at all, the view still gets the keys.
    if (shown_ == nullptr || (focus && !isAncestorOf(focus)))
        return;
    if (focus && shown_->isAncestorOf(focus) && focus->isVisible())
        return;
    shown_->setFocus();
}

void ViewStack::setShown(QWidget *view)
{
    shown_ = view;
    view->raise();
    // Raising the view put it over the overlay too.
    if (overlay_)
        overlay_->raise();
    setFocusProxy(view);
}

void ViewStack::setOverlay(QWidget *overlay)
{
    overlay_ = overlay;
    overlay->raise();
}

void ViewStack::paintEvent(QPaintEvent *)
{
    if (shown_)
        return;
    QPainter(this).fillRect(rect(), Qt::white);
}

void ViewStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT laidOutAnew();
}

bool ViewStack::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Moved to another screen, the window may have another pixel ratio.
    if (event->type() == QEvent::ScreenChangeInternal)
        Q_EMIT laidOutAnew();
    return handled;
}

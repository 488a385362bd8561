#pragma once

#include <QAccessibleWidget>

class ViewStack;

// What assistive tools see of a stack of views: the view on show as its only
// child, so that a view drawn ahead under it can be neither read nor reached.
class ViewStackAccessible : public QAccessibleWidget
{
public:
    explicit ViewStackAccessible(ViewStack *stack);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QAccessibleInterface *shownView() const;
};

#pragma once

#include <QPointer>
#include <QWidget>

class QAccessibleInterface;

// Views laid one over another, each filling the stack, of which one is on
// show. The others may be drawn under it, but keys, the focus and assistive
// tools reach the one on show alone. Views may come after the stack is
// shown.
class ViewStack : public QWidget
{
    Q_OBJECT

public:
    explicit ViewStack(QWidget *parent);

    void addView(QWidget *view);
    // Makes view, one of the stack's, the one on show: raised over the
    // others and the stack's focus proxy.
    void setShown(QWidget *view);
    QWidget *shown() const { return shown_; }
    // A widget kept over every view, wherever shown; it covers the stack
    // when it shows itself, and is told through laidOutAnew() when the
    // views lay themselves out anew.
    void setOverlay(QWidget *overlay);

    // Gives the keys to the view on show where the window has them inside
    // the stack but not in that view (in a view no longer on show, or in a
    // part of a view that the engine has replaced and hidden), or nowhere at
    // all. Keys the user put anywhere else in the window stay there.
    void reclaimFocus();

Q_SIGNALS:
    // The stack's size, or the pixel ratio of the screen it is on, has
    // changed: the views lay out what they show anew.
    void laidOutAnew();

protected:
    // Until a view is on show, the stack shows what a view made afresh
    // shows: the empty document's white.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    static QAccessibleInterface *accessibleFor(const QString &className, QObject *object);

    QPointer<QWidget> shown_;
    QPointer<QWidget> overlay_;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QImage;
class QWebEngineView;

// Tells when a view that was just shown has drawn its picture. The engine
// paints a view's page into the widget that stands in for it, and after a
// show its first frames are empty: the page's background alone, while the
// picture is still being decoded. The picture is drawn once a frame is no
// longer of one colour at a few points spread over it. A picture of one
// colour throughout, or a page that never paints, counts as drawn after a
// bound.
class FirstDraw : public QObject
{
    Q_OBJECT

public:
    explicit FirstDraw(QObject *parent = nullptr);

    // The longest a view is waited for.
    static constexpr int BoundMs = 1500;

    // Starts watching view, shown from now on; any earlier watch ends.
    void watch(QWebEngineView *view);
    void cancel();
    bool watching() const { return watching_; }

    // Whether a frame shows more than one colour at the points looked at.
    static bool isDrawn(const QImage &frame);

Q_SIGNALS:
    void drawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void look();
    void finish();

    QPointer<QWidget> surface_;
    QTimer bound_;
    bool watching_ = false;
    bool looking_ = false;
};

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QTimer>

class QImage;
class QWebEngineView;

// Tells when a view that was just shown has drawn its picture. The engine
// paints a view's page into the widget that stands in for it, and after a
// show its first frames are empty, the page's background alone, while the
// picture is decoded; then its parts may come in a few frames. The picture
// is drawn once a frame is no longer of one colour at points spread over it
// and a second look a moment later finds the same colours there. A picture
// of one colour throughout, or a page that never paints, counts as drawn
// after a bound.
class FirstDraw : public QObject
{
    Q_OBJECT

public:
    explicit FirstDraw(QObject *parent = nullptr);

    // The longest a view is waited for, which only a picture of one colour
    // or a page that never paints waits out.
    static constexpr int BoundMs = 1500;
    // The longest for a view that shows the picture page's background
    // alone: the engine has laid the page out and is still decoding, which
    // for a large picture on a busy machine takes seconds. Raised sooner,
    // the view would show the empty page where the picture before was.
    static constexpr int DecodingBoundMs = 15000;
    // How long after a frame with a picture in it the second look comes.
    static constexpr int SettleMs = 40;

    // Starts watching view, shown from now on; any earlier watch ends.
    void watch(QWebEngineView *view);
    void cancel();
    bool watching() const { return watching_; }
    // Has the view watched count as drawn no sooner than ms after it was
    // first seen drawn, for a picture the engine is known to change after
    // its first drawing.
    void holdAfterDrawn(int ms) { hold_ = ms; }

    // The colours of a frame at the points looked at.
    static QList<QRgb> samples(const QImage &frame);
    // Whether the samples of a frame hold more than one colour.
    static bool isDrawn(const QList<QRgb> &samples);
    // Whether the samples show the picture page's background and nothing
    // else.
    static bool isBackgroundAlone(const QList<QRgb> &samples);
    // Whether two frames' samples show the same colours.
    static bool same(const QList<QRgb> &a, const QList<QRgb> &b);

Q_SIGNALS:
    void drawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void look();
    void onBound();
    void finish();

    QPointer<QWidget> surface_;
    QTimer bound_;
    QTimer settle_;
    QList<QRgb> last_;
    int hold_ = 0;
    // Since the view was first seen drawn; invalid until then.
    QElapsedTimer drawnClock_;
    bool watching_ = false;
    bool looking_ = false;
};

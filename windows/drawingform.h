#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <vector>

// A window that code draws text on, at a current position, in a current
// colour and font size, in twips or pixels. Drawn text is not kept: it shows
// until the next paint of the window, so a repaint brings back only the
// background and the controls, and setting the background erases it at once.
class DrawingForm : public QWidget
{
    Q_OBJECT

public:
    enum class ScaleMode
    {
        Twips,
        Pixels
    };

    explicit DrawingForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode) { scaleMode_ = mode; }

    // Inner width and height in the current units.
    double scaleWidth() const { return fromPixels(width()); }
    double scaleHeight() const { return fromPixels(height()); }

    QColor backColor() const;
    // Fills the whole window with the colour at once, wiping drawn text.
    void setBackColor(const QColor &colour);

    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor &colour) { foreColor_ = colour; }

    double fontSize() const { return drawFont_.pointSizeF(); }
    void setFontSize(double points) { drawFont_.setPointSizeF(points); }

    QPointF currentPosition() const { return currentPosition_; }
    void setCurrentPosition(QPointF position) { currentPosition_ = position; }

    // Size of one line of text in the drawing font, in the current units.
    double textWidth(const QString &text) const;
    double lineHeight() const;

    // Draws the text transparently with its top-left corner at the current
    // position; it shows with the next refresh().
    void print(const QString &text);

    // Puts everything drawn so far on the screen before returning.
    void refresh() { repaint(); }

    bool isOnScreen() const { return onScreen_; }

Q_SIGNALS:
    // The window has been painted on the screen for the first time.
    void shownOnScreen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Stroke
    {
        QString text;
        QPointF topLeft;
        QColor colour;
        QFont font;
    };

    double fromPixels(double pixels) const;
    double toPixels(double units) const;

    ScaleMode scaleMode_ = ScaleMode::Twips;
    QColor foreColor_ = Qt::black;
    QFont drawFont_;
    QPointF currentPosition_;
    std::vector<Stroke> unpainted_;
    bool onScreen_ = false;
};

#pragma once

#include "bench/pictureset.h"

#include <QWidget>

// The ideal viewer: a window that, the moment a key arrives, paints the
// look of the picture it asks for, with nothing to read, decode or scale. The
// time from a key to its pixels is the floor of the toolkit and the X server.
class FloorWindow : public QWidget
{
    Q_OBJECT

public:
    FloorWindow(PictureSet set, int picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PictureSet set_;
    int picture_;
};

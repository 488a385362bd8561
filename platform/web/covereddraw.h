#pragma once

#include "platform/web/firstdraw.h"

#include <QObject>
#include <QPointer>

class WebEnginePane;

// Watches the covered view from when it is shown under the view on show, so
// that a raise knows whether it has drawn its picture.
class CoveredDraw : public QObject
{
    Q_OBJECT

public:
    explicit CoveredDraw(QObject *parent = nullptr);

    // Starts watching pane's view, just shown, unless it is watched or
    // drawn already.
    void watch(WebEnginePane *pane);
    void cancel();
    // Has the view watched count as drawn no sooner than ms after it is
    // first seen drawn.
    void holdAfterDrawn(int ms) { firstDraw_.holdAfterDrawn(ms); }
    // Whether pane's view has been seen drawn and is still shown.
    bool hasDrawn(const WebEnginePane *pane) const;

Q_SIGNALS:
    // The view watched has drawn.
    void drawn();

private:
    void onDrawn();

    FirstDraw firstDraw_;
    QPointer<WebEnginePane> watched_;
    // The view watched once seen drawn; none until then.
    QPointer<WebEnginePane> drawn_;
};

#pragma once

#include <QWebEngineView>
#include <functional>

// A web view that keeps the keys while its page is settling. The engine
// hands the focus on to the window's next control when a newly loaded page
// has nothing to hold it, which would send the user's next Del or Space to
// the address box; while the predicate given says a load is settling, that
// hand-over is refused and the keys stay in the view.
class SettlingView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit SettlingView(QWidget *parent) : QWebEngineView(parent) {}

    void setSettling(std::function<bool()> settling) { settling_ = std::move(settling); }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    std::function<bool()> settling_;
};

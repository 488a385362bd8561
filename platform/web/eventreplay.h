#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The two events of a load that the view on show holds already (a view
// raised with its picture drawn, the empty document of a view made afresh),
// given as an ordinary load gives them: the commit, then the finish, each a
// moment after the one before, longer than one turn of a caller's busy poll.
// Until the commit, the location is still the one shown before.
class EventReplay : public QObject
{
    Q_OBJECT

public:
    enum class Stage
    {
        None,
        // Started; the commit is still to come.
        Pending,
        Committed,
        // The finish is being reported.
        Finishing
    };

    explicit EventReplay(QObject *parent = nullptr);

    static constexpr int DelayMs = 8;

    // Starts the events anew; the location named until the commit is the
    // one given.
    void start(const QString &previousName, const QString &previousUrl);
    void cancel();

    Stage stage() const { return stage_; }
    // Whether the events are still to come.
    bool isPending() const { return stage_ == Stage::Pending || stage_ == Stage::Committed; }
    QString previousName() const { return previousName_; }
    QString previousUrl() const { return previousUrl_; }

Q_SIGNALS:
    void committed();
    // A handler may start the events anew.
    void finished();

private:
    void advance();

    Stage stage_ = Stage::None;
    QTimer timer_;
    QString previousName_;
    QString previousUrl_;
};

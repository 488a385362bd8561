#pragma once

#include "bench/standindialogs.h"
#include "platform/files/fileservice.h"

#include <memory>

class QWebEngineView;
class QWidget;
class ShownProbe;
class frmmain;

// The program as it starts for a user, with dialogs that answer by
// themselves, and the user's hand: the menu commands and the keys.
class LumoraRig
{
public:
    LumoraRig();
    ~LumoraRig();

    frmmain &window() { return *window_; }
    // The view on show.
    QWebEngineView *view() const;
    // The widget the pictures are shown in, whichever view is on show.
    QWidget *surface() const;
    // Has the probe told of every finished navigation.
    void watch(ShownProbe &probe) const;

    // Runs the start-up sequence.
    void start();
    // File > Open, answering the dialog with path.
    void open(const QString &path);
    // How the Open dialog answers when the user's own key or click opens it.
    void answerOpen(const QString &path) { dialogs_.answerOpen(path); }
    // A typed Space, delivered where the keyboard focus is.
    void pressSpace();
    // A typed Backspace, delivered likewise.
    void pressBackspace();
    // File > Rename, answering the input box with name.
    void rename(const QString &name);
    // File > Delete.
    void deleteShown();

    // What the program last reported to the user.
    QString lastMessage() const { return dialogs_.lastMessage(); }

private:
    void trigger(const char *actionName);
    void press(Qt::Key key, const QString &text);

    StandInDialogs dialogs_;
    FileService files_;
    std::unique_ptr<frmmain> window_;
};

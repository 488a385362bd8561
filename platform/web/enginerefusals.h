#pragma once

#include <QObject>

class QWebEnginePage;
class QWebEngineProfile;

// The program's one answer to whatever the web engine asks of it on behalf of
// a page: no. The engine asks for permissions (camera, microphone, screen,
// location, notifications, pointer lock), file-system access, protocol
// handlers, full screen, certificate errors, logins, client certificates,
// storage quota, new windows and downloads. Left unanswered, a permission
// would wait for a user who is never asked, and the rest would fall to the
// engine's own defaults.
class EngineRefusals : public QObject
{
    Q_OBJECT

public:
    // Belongs to the page it answers for.
    explicit EngineRefusals(QWebEnginePage *page);

    // Cancels every download of the profile's pages before anything is
    // written.
    static void refuseDownloads(QWebEngineProfile *profile);
};

#pragma once

#include "platform/web/transformverdicts.h"

#include <QWebEngineUrlRequestInterceptor>

class SystemCalls;

// Keeps a document from the disk to itself. A page opened from the disk (a
// picture's folder may hold any HTML file), and every document, frame or
// worker it makes of its own (blob:, data:, about:srcdoc, about:blank), may
// load the pictures, styles, scripts, fonts and media of its own folder that
// display it, and nothing else: no other file as data, no frame of another
// file, no other machine. Files are judged by where they really lie, links
// resolved: a link in the folder may lead anywhere. No document that may run
// an XSLT stylesheet (TransformCheck) is loaded, as the page or as a
// picture, and no stylesheet that is one; what a file holds is judged once
// for as long as it stays the same file (TransformVerdicts). Requests are judged by
// the document that made them, whatever the address of the page around it.
// Pages reached through an http(s) address are the engine's business.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    // Files are read through the given system calls.
    explicit RequestGuard(QObject *parent = nullptr);
    RequestGuard(SystemCalls &calls, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The rule itself, for a request of the given kind made by a document of
    // the initiator's origin (empty for the user's own navigations) inside a
    // page at firstParty.
    bool permits(const QUrl &initiator, const QUrl &firstParty, const QUrl &request,
                 QWebEngineUrlRequestInfo::ResourceType type);

    // Whether a document at this address came from the web rather than from
    // the disk or from a page's own making; blob: and filesystem: addresses
    // count as the origin inside them.
    static bool isWebAddress(const QUrl &url);

private:
    TransformVerdicts verdicts_;
};

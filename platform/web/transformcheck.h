#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QUrl;

// Whether a document the engine could read as XML might ask it to run an
// XSLT stylesheet. A stylesheet's document() and the entities of what it
// reads are loaded by the engine's XML library inside the renderer, where no
// request guard sees them; without the engine's sandbox they reach every
// file and machine. A picture viewer needs no XSLT, so a document that might
// carry a stylesheet instruction is not shown and not loaded.
//
// The check errs towards "might": it finds the instruction in UTF-8 and in
// UTF-16 of either order at any offset, wherever it stands in the document
// (the engine runs one that stands after the root element, or inside it, as
// well as one in the prolog); only an instruction for a CSS style sheet,
// written plainly, is left to the engine. What files hold is judged by
// TransformVerdicts.
namespace TransformCheck {

// Whether the bytes open as XML does: after an optional byte-order mark and
// white space, a '<', in UTF-8 or in UTF-16 of either order.
bool looksLikeXml(QByteArrayView content);

// Whether the document might carry a stylesheet instruction other than a
// plain CSS one.
bool mayTransform(QByteArrayView content);

// The bytes a data: address holds, whether written in base64 or
// percent-encoded; empty for any other address.
QByteArray dataContent(const QUrl &url);

} // namespace TransformCheck

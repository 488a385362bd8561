/*
 * Shows a fixed help text in a read-only box without scroll bars, under an OK button. As the user
 * gets no scroll bars, the constructor looks for a font in which the whole text fits: wholeIn lays
 * the text out for each font offered and compares the height with that of the box. The button
 * closes the window, which then deletes itself.
 */
#include "windows/frmhlp.h"

#include "platform/ui/companionwindow.h"
#include "platform/ui/designfont.h"
#include "platform/ui/twips.h"
#include "windows/screencentre.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>

using namespace Qt::StringLiterals;

const QString frmhlp::HelpText =
    u"Lumora Version1.1 Beta :\r\n"
    u"This is an open source image browser. The source code of the program comes with it. Feel \r\n"
    u"free to play around with it. \r\n"
    u"\r\n"
    u"How to use :\r\n"
    u"To move the picture use the arrow keys.\r\n"
    u"To set up a slide show select Slide Show from Options or just right click.\r\n"
    u"Keyboard Shortcuts :\r\n"
    u"Next picture---------------Space\r\n"
    u"Prev picture---------------Back Space\r\n"
    u"Fullscreen------------------Enter\r\n"
    u"Window---------------------Esc\r\n"
    u"Delete a picture---------Del\r\n"_s;

namespace {

// Whether the text, wrapped as the text box wraps it, stands whole in a box
// of the given size with the given margin round the text. Nothing follows
// the last line break, so the empty line after it need not show.
bool wholeIn(const QString &text, QSize box, qreal margin, const QFont &font)
{
    // The text ends with a line break, so the split yields an empty last entry, which is dropped.
    // The blank line in the middle stays and takes up a row.
    QStringList lines = text.split(u"\r\n"_s);
    if (lines.constLast().isEmpty())
        lines.removeLast();
    // Only the top margin is counted. With a margin of 4 and 13 unwrapped lines of 13 pixels, the
    // bottom is 4 + 169 = 173, which fits a box 177 high.
    qreal bottom = margin;
    for (const QString &line : std::as_const(lines)) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            // The width decides how much text the row takes, so it must be set before the height
            // is read and before the next row is created.
            row.setLineWidth(box.width() - 2 * margin);
            bottom += row.height();
        }
        layout.endLayout();
    }
    return bottom <= box.height();
}

} // namespace

frmhlp::frmhlp()
{
    CompanionWindow::prepare(this);
    setObjectName(u"frmhlp"_s);
    // The window is deleted when it closes, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(5925), Twips::toPixels(2955));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setGeometry(Twips::toPixels(120, 120, 5895, 2655));
    // wholeIn measures against the full size of the box; a frame or scroll bars would take some of
    // that room away.
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setReadOnly(true);
    Text1->setPlainText(HelpText);
    const qreal margin = Text1->document()->documentMargin();
    // The font is set on the window and reaches Text1 by inheritance, as Text1 has none of its
    // own. Text1 must already have its geometry, because the test reads its size.
    setFont(DesignFont::fitted([this, margin](const QFont &font) {
        return wholeIn(HelpText, Text1->size(), margin, font);
    }));

    Command1 = new QPushButton(u"OK"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setGeometry(Twips::toPixels(3240, 1920, 1815, 615));
    QFont buttonFont(u"Bookman Old Style"_s);
    buttonFont.setPointSizeF(15.75);
    buttonFont.setWeight(QFont::DemiBold);
    Command1->setFont(buttonFont);
    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    // The button lies within the area of Text1, so it must be above it to be seen and clicked.
    Command1->raise();
    connect(Command1, &QPushButton::clicked, this, &frmhlp::Command1_Click);

    centreOnScreen(this);
}

void frmhlp::Command1_Click()
{
    close();
}

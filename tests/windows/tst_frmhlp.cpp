/*
 * Checks the help window's text, layout, closing and fit under different desktop fonts. The text
 * is compared once as the constant with its CRLF line ends and again as the text box returns it,
 * with plain line feeds. Tests that close the form create it on the heap and watch it through a
 * QPointer, because it deletes itself after closing; the others own it and let it go at the end of
 * the test.
 */
#include "support/desktopfont.h"
#include "windows/frmhlp.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <memory>

using namespace Qt::StringLiterals;

class tst_frmhlp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpTextIsExact();
    void design();
    void onlyOkCloses();
    void reopensCentredWithTheSameText();
    void helpTextIsWhole_data();
    void helpTextIsWhole();
};

void tst_frmhlp::helpTextIsExact()
{
    // Neighbouring literals join before any + is applied, so one suffix serves the whole run. The
    // dashes are given as counts, which makes a wrong length easier to spot than in a long row.
    const QString expected = u"Lumora Version1.1 Beta :\r\n"
                             u"This is an open source image browser. The source code of the "
                             u"program comes with it. Feel \r\n"
                             u"free to play around with it. \r\n"
                             u"\r\n"
                             u"How to use :\r\n"
                             u"To move the picture use the arrow keys.\r\n"
                             u"To set up a slide show select Slide Show from Options or just "
                             u"right click.\r\n"
                             u"Keyboard Shortcuts :\r\n"
                             u"Next picture"_s +
                             QString(15, u'-') + u"Space\r\nPrev picture"_s + QString(15, u'-') +
                             u"Back Space\r\nFullscreen"_s + QString(18, u'-') +
                             u"Enter\r\nWindow"_s + QString(21, u'-') +
                             u"Esc\r\nDelete a picture"_s + QString(9, u'-') + u"Del\r\n"_s;
    QCOMPARE(frmhlp::HelpText.toUtf8(), expected.toUtf8());
    QCOMPARE(frmhlp::HelpText.count(u"\r\n"_s), 13);

    frmhlp help;
    const auto *text = help.findChild<QPlainTextEdit *>(u"Text1"_s);
    QVERIFY(text);
    // QPlainTextEdit splits the text into blocks and joins them with "\n" when asked for it, so
    // the CRLF pairs are gone here.
    QCOMPARE(text->toPlainText(), QString(expected).replace(u"\r\n"_s, u"\n"_s));
}

void tst_frmhlp::design()
{
    const auto help = std::make_unique<frmhlp>();
    QVERIFY(help->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(help->size(), QSize(395, 197));

    const auto *text = help->findChild<QPlainTextEdit *>(u"Text1"_s);
    // The box reaches past the form's right edge: 8 + 393 = 401 against a width of 395.
    QCOMPARE(text->geometry(), QRect(8, 8, 393, 177));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->frameShape(), QFrame::NoFrame);

    const auto *ok = help->findChild<QPushButton *>(u"Command1"_s);
    QCOMPARE(ok->text(), u"OK"_s);
    QCOMPARE(ok->geometry(), QRect(216, 128, 121, 41));
    QCOMPARE(ok->font().family(), u"Bookman Old Style"_s);
    QCOMPARE(ok->font().pointSizeF(), 15.75);
    QCOMPARE(ok->font().weight(), QFont::DemiBold);
    QVERIFY(!ok->isDefault());
    // In a QDialog a push button is autoDefault unless told otherwise, and Enter could then press
    // it.
    QVERIFY(!ok->autoDefault());
    // Drawn above the text box that it overlaps.
    QCOMPARE(help->children().indexOf(ok), help->children().size() - 1);
}

void tst_frmhlp::onlyOkCloses()
{
    QPointer<frmhlp> help = new frmhlp;
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    auto *text = help->findChild<QPlainTextEdit *>(u"Text1"_s);
    text->setFocus();
    QTest::keyClick(help, Qt::Key_Escape);
    // Escape goes to the form and to the text box, since the focused box gets keys first and might
    // pass them on or swallow them.
    QTest::keyClick(text, Qt::Key_Escape);
    QTest::keyClicks(text, u"typed"_s);
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(help->isVisible());
    QCOMPARE(text->toPlainText(), QString(frmhlp::HelpText).replace(u"\r\n"_s, u"\n"_s));

    QTest::mouseClick(help->findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);
    // The form is hidden by the time the click returns, while its deletion may take a turn of the
    // event loop.
    QVERIFY(!help->isVisible());
    QTRY_VERIFY(help.isNull());
}

void tst_frmhlp::reopensCentredWithTheSameText()
{
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The first form is gone before the second is made, so the second has to build its place and
    // text from the start.
    for (int opening = 0; opening < 2; ++opening) {
        QPointer<frmhlp> help = new frmhlp;
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Centres are whole pixels, so an odd or even size can shift them by one.
        QVERIFY((help->frameGeometry().center() - centre).manhattanLength() <= 1);
        QCOMPARE(help->findChild<QPlainTextEdit *>(u"Text1"_s)->toPlainText(),
                 QString(frmhlp::HelpText).replace(u"\r\n"_s, u"\n"_s));
        help->findChild<QPushButton *>(u"Command1"_s)->click();
        QTRY_VERIFY(help.isNull());
    }
}

void tst_frmhlp::helpTextIsWhole_data()
{
    QTest::addColumn<QString>("desktopFamily");
    // The two families differ in width, so long lines may wrap at different places and the text
    // may need a different height.
    QTest::newRow("wide family") << u"DejaVu Sans"_s;
    QTest::newRow("narrow family") << u"Nimbus Sans"_s;
}

void tst_frmhlp::helpTextIsWhole()
{
    QFETCH(QString, desktopFamily);
    const DesktopFont desktop(desktopFamily);
    frmhlp help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const auto *text = help.findChild<QPlainTextEdit *>(u"Text1"_s);
    // QFontInfo names the font really used. Comparing those still works where a requested family
    // is not installed and another stands in.
    QCOMPARE(QFontInfo(text->font()).family(), QFontInfo(QApplication::font()).family());
    QVERIFY(text->font().pointSizeF() <= 8);

    // From its first line to its last, wrapped where it is long, the text lies
    // within the box; only the empty line after the last line break may not.
    QTextCursor first(text->document());
    // The text ends with a line break, so End lands in an empty block. One block back and then to
    // its end is the last line with words.
    QTextCursor last(text->document());
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::PreviousBlock);
    last.movePosition(QTextCursor::EndOfBlock);
    QCOMPARE(last.block().text(), u"Delete a picture"_s + QString(9, u'-') + u"Del"_s);
    QVERIFY(text->cursorRect(first).top() >= 0);
    QVERIFY(text->cursorRect(last).bottom() < text->viewport()->height());
    // The button keeps its designed size, whatever is done to the text to make it fit.
    QCOMPARE(help.findChild<QPushButton *>(u"Command1"_s)->font().pointSizeF(), 15.75);
}

QTEST_MAIN(tst_frmhlp)
#include "tst_frmhlp.moc"

/*
 * Checks how SvgPage reads a pixel size from the width and height of an SVG's root element, and
 * how the title shows it. Rows hold raw bytes, and an invalid QSize stands for a drawing that
 * states no usable size.
 */
#include "platform/web/svgpage.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// The size a drawing states, as its caption names it and its page fits it.
class tst_SvgPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statedSize_data();
    void statedSize();
    void titleNamesTheStatedSize();
};

void tst_SvgPage::statedSize_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QSize>("size");

    const auto svg = [](const QByteArray &attributes) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + "/>";
    };
    QTest::newRow("pixels") << svg("width=\"4096\" height=\"2048px\"") << QSize(4096, 2048);
    // Each side is rounded to the nearest pixel by itself: 10.5 becomes 11 and 20.4 becomes 20.
    QTest::newRow("fractions rounded") << svg("width=\"10.5\" height=\"20.4\"") << QSize(11, 20);
    // One inch is 96 CSS pixels and equals 25.4 mm, so both sides give 96; the view box of 1 by 1
    // does not scale them.
    QTest::newRow("absolute units")
        << svg("width=\"1in\" height=\"25.4mm\" viewBox=\"0 0 1 1\"") << QSize(96, 96);
    QTest::newRow("points") << svg("width=\"72pt\" height=\"2.54cm\"") << QSize(96, 96);
    QTest::newRow("after a prolog")
        << "<?xml version=\"1.0\"?><!-- drawn by hand --><!DOCTYPE svg>" +
               svg("width=\"30\" height=\"40\"")
        << QSize(30, 40);
    QTest::newRow("percentages") << svg("width=\"100%\" height=\"100%\"") << QSize();
    QTest::newRow("font-relative") << svg("width=\"10em\" height=\"10em\"") << QSize();
    // The view box's proportions would give a height of 40, but a missing side is not worked out
    // from them.
    QTest::newRow("one side alone") << svg("width=\"30\" viewBox=\"0 0 3 4\"") << QSize();
    QTest::newRow("view box alone") << svg("viewBox=\"0 0 300 200\"") << QSize();
    QTest::newRow("zero") << svg("width=\"0\" height=\"40\"") << QSize();
    QTest::newRow("negative") << svg("width=\"-30\" height=\"40\"") << QSize();
    QTest::newRow("not a number") << svg("width=\"wide\" height=\"40\"") << QSize();
    QTest::newRow("another root") << "<html width=\"30\" height=\"40\"/>"_ba << QSize();
    QTest::newRow("no markup") << "\x89PNG\r\n\x1a\n"_ba << QSize();
}

void tst_SvgPage::statedSize()
{
    QFETCH(QByteArray, svg);
    QFETCH(QSize, size);
    const std::optional<QSize> stated = SvgPage::statedSize(svg);
    // QSize() is (-1, -1), so a missing answer cannot be confused with a size of zero.
    QCOMPARE(stated.value_or(QSize()), size);
}

void tst_SvgPage::titleNamesTheStatedSize()
{
    const QUrl url = QUrl::fromLocalFile(u"/pictures/plan.svg"_s);
    QCOMPARE(SvgPage::title(url, QSize(4096, 2048)), u"plan.svg (4096×2048)"_s);
    QCOMPARE(SvgPage::title(url, std::nullopt), u"plan.svg"_s);
}

QTEST_GUILESS_MAIN(tst_SvgPage)
#include "tst_svgpage.moc"

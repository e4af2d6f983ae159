/*
 * Checks where an EventIndicator strip sits in its parent and where it paints its arrows. The
 * position is read from the geometry after the parent changes size. The arrows are found by
 * rendering the strip into a transparent image and taking the leftmost and rightmost painted pixel
 * columns, so no test depends on the arrow's exact shape. Column indexes count from 0, and -1 as
 * the first painted column means that nothing was drawn.
 */
#include "eventindicator.h"

#include "testmain.h"

#include <QImage>
#include <QTest>

#include <memory>

using Orvane::EventIndicator;

namespace {

// The x range of the pixels the strip paints, or an empty pair.
QPair<int, int> paintedColumns(EventIndicator &strip)
{
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren leaves out DrawWindowBackground, since a painted background would make every
    // pixel column count as painted.
    strip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                if (first < 0) {
                    first = x;
                }
                last = x;
                // One painted pixel settles this column. As x only grows, last ends up at the
                // rightmost one.
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestEventIndicator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheParent();
    void arrowAtTheColumnEnd_data();
    void arrowAtTheColumnEnd();
    void badColumnsAreSafe();
};

void TestEventIndicator::followsTheParent()
{
    QWidget viewport;
    viewport.resize(500, 300);
    EventIndicator top(EventIndicator::Top, &viewport);
    EventIndicator bottom(EventIndicator::Bottom, &viewport);
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));
    QVERIFY(top.height() > 0);
    QCOMPARE(top.geometry(), QRect(0, 0, 500, top.height()));
    QCOMPARE(bottom.geometry(), QRect(0, 300 - bottom.height(), 500, bottom.height()));

    viewport.resize(640, 200);
    // Lets the event loop run once, so that the strips have followed before their geometry is
    // read.
    QTest::qWait(1);
    QCOMPARE(top.geometry(), QRect(0, 0, 640, top.height()));
    QCOMPARE(bottom.geometry(), QRect(0, 200 - bottom.height(), 640, bottom.height()));
    // Pointer events go to the grid below.
    QVERIFY(top.testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestEventIndicator::arrowAtTheColumnEnd_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("rtl");
    QTest::newRow("top") << int(EventIndicator::Top) << false;
    QTest::newRow("bottom") << int(EventIndicator::Bottom) << false;
    QTest::newRow("top, right-to-left") << int(EventIndicator::Top) << true;
    QTest::newRow("bottom, right-to-left") << int(EventIndicator::Bottom) << true;
}

void TestEventIndicator::arrowAtTheColumnEnd()
{
    QFETCH(int, location);
    QFETCH(bool, rtl);
    QWidget viewport;
    // The strip sets no direction of its own and inherits this one.
    viewport.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    viewport.resize(500, 300);
    EventIndicator strip(EventIndicator::Location(location), &viewport);
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));

    // No arrow until a column is enabled.
    QCOMPARE(paintedColumns(strip).first, -1);

    strip.changeColumns(5);
    // Five columns over 500 pixels are 100 wide each. Column 4 covers 400 to 499 from left to
    // right, so an arrow at its end lies beyond 440; mirrored, it covers 0 to 99 and the arrow
    // stays below 60.
    strip.enableColumn(4, true);
    QVERIFY(strip.isColumnEnabled(4));
    const QPair<int, int> painted = paintedColumns(strip);
    QVERIFY(painted.first >= 0);
    if (rtl) {
        // The fifth column stands leftmost; its arrow at the column's left end.
        QVERIFY2(painted.first >= 0 && painted.second < 60, qPrintable(QString::number(painted.second)));
    } else {
        QVERIFY2(painted.first > 440 && painted.second < 500, qPrintable(QString::number(painted.first)));
    }

    strip.enableColumn(4, false);
    QCOMPARE(paintedColumns(strip).first, -1);
}

void TestEventIndicator::badColumnsAreSafe()
{
    QWidget viewport;
    viewport.resize(500, 300);
    EventIndicator strip(EventIndicator::Top, &viewport);
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));

    strip.changeColumns(3);
    // Three columns have the indexes 0 to 2, so 3 and -1 are the nearest ones outside on either
    // side.
    strip.enableColumn(3, true);
    strip.enableColumn(-1, true);
    QVERIFY(!strip.isColumnEnabled(3));
    QCOMPARE(paintedColumns(strip).first, -1);

    // Shrinking drops the arrows of the columns that went; none columns
    // paint nothing.
    strip.enableColumn(2, true);
    strip.changeColumns(2);
    QVERIFY(!strip.isColumnEnabled(2));
    strip.changeColumns(0);
    // With no columns even index 0 is out of range.
    strip.enableColumn(0, true);
    QCOMPARE(strip.columns(), 0);
    QCOMPARE(paintedColumns(strip).first, -1);
    // A negative count is taken as 0.
    strip.changeColumns(-4);
    QCOMPARE(strip.columns(), 0);
}

ORVANE_TEST_MAIN(TestEventIndicator, "Europe/Berlin", "en_US")

#include "test_eventindicator.moc"

/*
 * Checks text wrapping and the drawing of wrapped or fading lines. The wrapping tests turn a table
 * row into a box measured in the test font, then compare the joined lines and the bounding box
 * with values worked out from the same metrics. The drawing tests paint onto a white image and
 * look at its pixels, either through the darkest grey or the ink extent of a region or by
 * comparing with what QPainter draws itself. One fixed font serves both measuring and painting,
 * apart from the test that varies the pixel size.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

#include "talwordwrap.h"
#include "testmain.h"

namespace {

// A named family with a size in pixels, not points, keeps the widths from depending on the default
// font or the screen's resolution.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The darkest grey in columns [from, to) of the image.
int darkest(const QImage &image, int from, int to)
{
    // White is the starting value, so an empty range gives 255 just as a blank one does.
    int dark = 255;
    for (int x = std::max(0, from); x < std::min(to, image.width()); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            dark = std::min(dark, qGray(image.pixel(x, y)));
        }
    }
    return dark;
}

// A blank image with what draw drew in black in the font.
QImage drawn(int width, int height, const QFont &font, const std::function<void(QPainter &)> &draw)
{
    QImage image = blankImage(width, height);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    draw(p);
    return image;
}

// Left and right ends of the dark pixels in rows [top, bottom).
QPair<int, int> inkExtent(const QImage &image, int top, int bottom)
{
    // Without ink the result is {width, -1}; callers can tell that by the negative right end.
    int left = image.width();
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

class TestTalWordWrap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("len");
        // The wrapping width is the width of this sample (plus extra pixels).
        QTest::addColumn<QString>("widthOf");
        QTest::addColumn<int>("extra");
        // -1 unlimited, else the height of that many lines.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fits") << "alpha beta" << -1 << "alpha beta" << 0 << -1 << "alpha beta";
        QTest::newRow("breaks at a blank")
            << "alpha beta gamma" << -1 << "alpha beta" << 0 << -1 << "alpha beta\ngamma";
        // Two extra pixels do not make room for beta; the three blanks vanish at the break instead
        // of starting the second line.
        QTest::newRow("blanks at the break go") << "alpha   beta" << -1 << "alpha" << 2 << -1 << "alpha\nbeta";
        QTest::newRow("line breaks kept") << "alpha\nbeta" << -1 << "alpha beta" << 0 << -1 << "alpha\nbeta";
        QTest::newRow("crlf") << "alpha\r\nbeta" << -1 << "alpha beta" << 0 << -1 << "alpha\nbeta";
        QTest::newRow("empty line kept") << "alpha\n\nbeta" << -1 << "alpha" << 0 << -1 << "alpha\n\nbeta";
        QTest::newRow("long word between characters") << "aaaaaaaaaa" << -1 << "aaaaa" << 0 << -1 << "aaaaa\naaaaa";
        // Twelve letters in lines of five give 5, 5 and 2; the remaining aa is then an ordinary
        // line start that still has room for b.
        QTest::newRow("rest of a long word takes more")
            << "aaaaaaaaaaaa b" << -1 << "aaaaa" << 0 << -1 << "aaaaa\naaaaa\naa b";
        // Of fifteen letters five fill the first line; the second is the last allowed and takes
        // the other ten uncut.
        QTest::newRow("long word cut by the height")
            << "aaaaaaaaaaaaaaa" << -1 << "aaaaa" << 0 << 2 << "aaaaa\naaaaaaaaaa";
        QTest::newRow("after a hyphen") << "well-known" << -1 << "known" << 0 << -1 << "well-\nknown";
        QTest::newRow("len") << "alpha beta" << 5 << "alpha beta" << 0 << -1 << "alpha";
        QTest::newRow("len beyond the text") << "alpha" << 50 << "alpha" << 0 << -1 << "alpha";
        // The rest on the last line is joined into one line: the line break before delta turns
        // into a blank.
        QTest::newRow("last line takes the rest")
            << "alpha beta gamma\ndelta" << -1 << "alpha" << 0 << 2 << "alpha\nbeta gamma delta";
        // Zero lines means half a line of height, and the first line is kept even then, with all
        // the text on it.
        QTest::newRow("height below one line") << "alpha beta" << -1 << "alpha" << 0 << 0 << "alpha beta";
        // With no width each line still takes one character, so wrapping moves on and ends.
        QTest::newRow("no room") << "ab" << -1 << "" << 0 << -1 << "a\nb";
        QTest::newRow("empty") << "" << -1 << "alpha" << 0 << -1 << "";
    }

    void wrapping()
    {
        QFETCH(QString, text);
        QFETCH(int, len);
        QFETCH(QString, widthOf);
        QFETCH(int, extra);
        QFETCH(int, lines);
        QFETCH(QString, expected);

        const QFontMetrics fm(testFont());
        const int width = fm.horizontalAdvance(widthOf) + extra;
        int height = -1;
        if (lines == 0) {
            height = fm.height() / 2;
        } else if (lines > 0) {
            // Only the last line counts with its bare height, the ones above with the full line
            // spacing: two lines need lineSpacing + height.
            height = (lines - 1) * fm.lineSpacing() + fm.height();
        }
        // The corner at (3, 4) shows whether the bounding box keeps the origin of the rectangle
        // passed in.
        const TalWordWrap wrap = TalWordWrap::formatText(fm, QRect(3, 4, width, height), 0, text, len);
        QCOMPARE(wrap.wrappedString(), expected);

        // Splitting an empty string yields one empty entry, which would count as a line, so empty
        // text is set apart.
        const QStringList shown = expected.isEmpty() ? QStringList() : expected.split(QLatin1Char('\n'));
        const QRect box = wrap.boundingRect();
        QCOMPARE(box.topLeft(), QPoint(3, 4));
        QCOMPARE(box.height(), shown.isEmpty() ? 0 : int(shown.size() - 1) * fm.lineSpacing() + fm.height());
        int widest = 0;
        for (const QString &line : shown) {
            widest = std::max(widest, fm.horizontalAdvance(line));
        }
        // The last line may be wider than the box because it carries the rest, so the reported
        // width is capped at the wrapping width. With a width of 0 there is no cap and the widest
        // line counts.
        QCOMPARE(box.width(), width > 0 ? std::min(widest, width) : widest);

        // A box as high as the lines holds them all, and wrapping into it
        // gives them again; one line less does not hold them.
        QVERIFY(wrap.fitsHeight(fm, box.height()));
        if (shown.size() > 1) {
            QVERIFY(!wrap.fitsHeight(fm, box.height() - fm.lineSpacing()));
        }
        if (lines < 0) {
            QCOMPARE(TalWordWrap::formatText(fm, QRect(3, 4, width, box.height()), 0, text, len).wrappedString(),
                     expected);
        }
    }

    // A huge text in a small box keeps only what can show on its last line.
    void longRestIsCut()
    {
        const QFontMetrics fm(testFont());
        QString text = QStringLiteral("alpha");
        for (int i = 0; i < 20000; ++i) {
            text += QStringLiteral(" beta");
        }
        const int width = fm.horizontalAdvance(QStringLiteral("alpha beta"));
        const TalWordWrap wrap = TalWordWrap::formatText(fm, QRect(0, 0, width, fm.height()), 0, text);
        const QString shown = wrap.wrappedString();
        QVERIFY(shown.startsWith(QStringLiteral("alpha beta beta beta")));
        // The text has 5 + 20000 * 5 = 100005 characters, so fewer than 1000 means the tail was
        // dropped, while the next check wants more than twice the width left over to draw.
        QVERIFY(shown.size() < 1000);
        QVERIFY(fm.horizontalAdvance(shown) > 2 * width);
        QCOMPARE(wrap.boundingRect().size(), QSize(width, fm.height()));
    }

    void fadeoutStaysInsideItsWidth()
    {
        const QFont font = testFont();
        const QString text(40, QLatin1Char('M'));
        QImage image = blankImage(400, 30);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            TalWordWrap::drawFadeoutText(&p, 10, 20, 100, text);
        }
        // Starting at 10 with a width of 100, the text may touch columns 10 to 109 only.
        QCOMPARE(darkest(image, 110, 400), 255);
        QVERIFY(darkest(image, 10, 60) < 60);
        // The last pixels are much lighter than the start.
        QVERIFY(darkest(image, 107, 110) > darkest(image, 10, 60) + 100);
    }

    void fadeoutOfAFittingTextIsPlainText()
    {
        const QFont font = testFont();
        const QImage faded = drawn(
            200, 30, font, [](QPainter &p) { TalWordWrap::drawFadeoutText(&p, 5, 20, 150, QStringLiteral("short")); });
        // Equality is pixel for pixel, so a fitting text may show no trace of a fade.
        QCOMPARE(faded, drawn(200, 30, font, [](QPainter &p) { p.drawText(5, 20, QStringLiteral("short")); }));

        QImage nothing = blankImage(200, 30);
        {
            QPainter p(&nothing);
            p.setFont(font);
            TalWordWrap::drawFadeoutText(&p, 5, 20, 0, QStringLiteral("short"));
        }
        QCOMPARE(darkest(nothing, 0, 200), 255);
    }

    // A kept wrap draws from the glyphs of its first draw: they land where
    // the painter's own drawText puts them, and a painter in another font
    // gets glyphs of that font.
    void keptWrapDrawsAsThePainterDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("plain") << QStringLiteral("Meeting 12: plans") << 12;
        QTest::newRow("large") << QStringLiteral("Meeting 12: plans") << 17;
        QTest::newRow("accents and kerning") << QStringLiteral("AVAWAY Tōkyō ﬁle") << 13;
        QTest::newRow("right to left") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd world") << 12;
        QTest::newRow("line separator") << QStringLiteral("one\u2028two") << 12;
    }

    void keptWrapDrawsAsThePainterDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFont font = testFont();
        font.setPixelSize(pixelSize);
        QFont other = font;
        other.setPixelSize(pixelSize + 5);
        const TalWordWrap kept = TalWordWrap::formatLine(QFontMetrics(font), text);
        // One wrap serves all three rounds: the first draw fills its glyphs, the second reuses
        // them, the third asks for another size.
        for (const QFont &f : {font, font, other}) {
            const QImage fromKept = drawn(300, 40, f, [&](QPainter &p) { kept.drawFadeoutLine(&p, 7, 25, 290); });
            QCOMPARE(fromKept, drawn(300, 40, f, [&](QPainter &p) { p.drawText(7, 25, text); }));
        }
    }

    void drawTextAlignsLinesInTheBox_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << int(Qt::AlignLeft);
        QTest::newRow("centre") << int(Qt::AlignHCenter);
        QTest::newRow("right") << int(Qt::AlignRight);
    }

    void drawTextAlignsLinesInTheBox()
    {
        QFETCH(int, alignment);
        const QFont font = testFont();
        const QFontMetrics fm(font);
        // A height of -1 sets no limit. The narrow and the wide line make the alignments differ
        // visibly.
        const TalWordWrap wrap = TalWordWrap::formatText(fm, QRect(0, 0, 300, -1), 0, QStringLiteral("ii\nWWWWWW"));
        QImage image = blankImage(320, 2 * fm.lineSpacing() + 10);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            wrap.drawText(&p, 10, 0, alignment | TalWordWrap::FadeOut);
        }
        const auto first = inkExtent(image, 0, fm.lineSpacing());
        const auto second = inkExtent(image, fm.lineSpacing(), image.height());
        QVERIFY(first.second >= 0 && second.second >= 0);
        // The wide line defines the box, so it starts near x = 10 for each alignment; measured
        // against the 300 pixels given for wrapping it would move when centred or right-aligned.
        QVERIFY(second.first - 10 <= 2);
        if (alignment == Qt::AlignLeft) {
            QVERIFY(qAbs(first.first - second.first) <= 2);
        } else if (alignment == Qt::AlignHCenter) {
            // Sums of both ends are twice the centres, so 4 here means centres at most 2 pixels
            // apart.
            QVERIFY(qAbs((first.first + first.second) - (second.first + second.second)) <= 4);
        } else {
            QVERIFY(qAbs(first.second - second.second) <= 2);
        }
    }

    // The last line that fits carries the rest and fades out inside the
    // width instead of running past it.
    void drawTextFadesTheRest()
    {
        const QFont font = testFont();
        const QFontMetrics fm(font);
        const int width = fm.horizontalAdvance(QStringLiteral("alpha beta"));
        const TalWordWrap wrap = TalWordWrap::formatText(fm, QRect(0, 0, width, fm.height()), 0,
                                                         QStringLiteral("alpha beta gamma delta epsilon"));
        QCOMPARE(wrap.wrappedString(), QStringLiteral("alpha beta gamma delta epsilon"));
        QImage image = blankImage(400, 30);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            wrap.drawText(&p, 0, 0, Qt::AlignLeft | TalWordWrap::FadeOut);
        }
        QCOMPARE(darkest(image, width, 400), 255);
        QVERIFY(darkest(image, 0, width / 2) < 60);
    }
};

ORVANE_TEST_MAIN(TestTalWordWrap, "UTC", "en_US")

#include "test_talwordwrap.moc"

/*
 * Checks how two kinds of label choose what to show by their width. A DecorationLabel prefers a
 * picture, then takes the longest text that fits, and offers a longer one as its tool tip. It is
 * built from fixed contents, or from an element whose signals change it and which it then owns. An
 * AlternateLabel chooses among three texts, numbered from 0 for the short one to 2 for the
 * extensive one. Both can be held to one text until useDefaultText() sets them free. Tests show a
 * label before resizing it, because Qt holds back the resize event of a hidden widget.
 */
#include <QDesktopServices>
#include <QPointer>
#include <QTest>

#include "alternatelabel.h"
#include "calendardecoration.h"
#include "decorationlabel.h"
#include "testmain.h"

using namespace CalendarDecoration;
using Orvane::AlternateLabel;
using Orvane::DecorationLabel;

namespace {

// An element with a picture the size of its label, that notes the sizes asked.
class PictureElement : public Element
{
    Q_OBJECT
public:
    PictureElement()
        : Element(QStringLiteral("picture"))
    {
    }
    // A pixmap of an empty size would be null and look like no picture at all, so such a request
    // is answered with a single pixel.
    QPixmap newPixmap(const QSize &size) override
    {
        sizes.append(size);
        QPixmap pixmap(size.isEmpty() ? QSize(1, 1) : size);
        pixmap.fill(Qt::red);
        return pixmap;
    }
    // The other texts keep their defaults, so this one is what the label can offer as its tool
    // tip.
    QString longText() const override { return QStringLiteral("A picture"); }
    QList<QSize> sizes;
};

// QDesktopServices calls its handler by the name of a slot, so the catcher has to be a QObject
// with a meta object.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Measured with the widget's own font. The tests go to one pixel less than a text needs, so
// another way of measuring, such as the advance width, could tip the choice.
int textWidth(const QWidget &w, const QString &text)
{
    return w.fontMetrics().boundingRect(text).width();
}

// What the label shows: "pixmap" or its text.
QString shown(const QLabel &label)
{
    // The picture is asked for first, as a QLabel shows either a picture or a text.
    return label.pixmap().isNull() ? label.text() : QStringLiteral("pixmap");
}

} // namespace

class TestDecorationLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fitsContents_data()
    {
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("extensiveText");
        QTest::addColumn<bool>("picture");
        // The label is as wide as this text, plus extra pixels.
        QTest::addColumn<QString>("widthOf");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("toolTip");

        // Each text is wider than the one before, so a width one pixel short of one of them still
        // holds the next shorter.
        const QString s = QStringLiteral("Mo");
        const QString l = QStringLiteral("Mon 13 May");
        const QString e = QStringLiteral("Monday, 13 May 2024");
        // The picture wins although the extensive text would fit with ten pixels to spare. That
        // text becomes the tool tip.
        QTest::newRow("picture first") << s << l << e << true << e << 10 << "pixmap" << e;
        QTest::newRow("picture, long tip") << s << l << "" << true << e << 10 << "pixmap" << l;
        // The longest text is shown in full, so a tool tip would add nothing and stays empty.
        QTest::newRow("extensive fits") << s << l << e << false << e << 0 << e << "";
        QTest::newRow("long fits") << s << l << e << false << e << -1 << l << e;
        QTest::newRow("only short fits") << s << l << e << false << l << -1 << s << e;
        QTest::newRow("no extensive, long too wide") << s << l << "" << false << l << -1 << s << l;
        // An empty text would fit any width, but it must not be chosen over the short one; the
        // label would look blank.
        QTest::newRow("empty long skipped") << s << "" << e << false << s << 0 << s << e;
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false << s << 0 << ""
                                 << "";
    }

    void fitsContents()
    {
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        QFETCH(QString, extensiveText);
        QFETCH(bool, picture);
        QFETCH(QString, widthOf);
        QFETCH(int, extra);
        QFETCH(QString, expected);
        QFETCH(QString, toolTip);

        // A null pixmap stands for no picture.
        QPixmap pixmap;
        if (picture) {
            pixmap = QPixmap(10, 10);
            pixmap.fill(Qt::blue);
        }
        DecorationLabel label(shortText, longText, extensiveText, pixmap, QUrl());
        label.show();
        // The width can be set once the label exists, since its font decides it. Word wrap is on,
        // yet the choice compares the width of the unwrapped text.
        label.resize(textWidth(label, widthOf) + extra, 40);
        QCOMPARE(shown(label), expected);
        QCOMPARE(label.toolTip(), toolTip);
        QCOMPARE(label.alignment(), Qt::AlignCenter);
        QVERIFY(label.wordWrap());
        QCOMPARE(label.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
        // One line of text must stay visible however little height the layout has to give.
        QCOMPARE(label.minimumHeight(), label.fontMetrics().lineSpacing());
    }

    void fixedFormStopsTheChoice()
    {
        DecorationLabel label(QStringLiteral("Mo"), QStringLiteral("Monday"), QStringLiteral("Monday, 13 May 2024"),
                              QPixmap(), QUrl());
        label.show();
        label.resize(400, 40);
        QCOMPARE(label.text(), QStringLiteral("Monday, 13 May 2024"));
        // Without an argument the form is fixed: neither the wider size nor the new long text
        // below brings another text back.
        label.useShortText();
        QCOMPARE(label.text(), QStringLiteral("Mo"));
        QCOMPARE(label.toolTip(), QStringLiteral("Monday, 13 May 2024"));
        label.resize(500, 40);
        label.slotSetLongText(QStringLiteral("Mon"));
        QCOMPARE(label.text(), QStringLiteral("Mo"));
        label.useDefaultText();
        QCOMPARE(label.text(), QStringLiteral("Monday, 13 May 2024"));
        // With true, the next change chooses again.
        label.useLongText(true);
        // The long text set while the short one was fixed was stored all the same, and shows now.
        QCOMPARE(label.text(), QStringLiteral("Mon"));
        label.slotSetExtensiveText(QStringLiteral("Mon 13"));
        // The form wasn't fixed this time, so the new extensive text, which fits 500 pixels, is
        // chosen at once.
        QCOMPARE(label.text(), QStringLiteral("Mon 13"));
    }

    void followsItsElement()
    {
        // Made with new and not deleted here, because the label takes it over.
        auto *element =
            new StoredElement(QStringLiteral("e"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        DecorationLabel label(element);
        label.show();
        label.resize(400, 40);
        QCOMPARE(label.text(), QStringLiteral("c"));
        QCOMPARE(label.foregroundRole(), QPalette::WindowText);
        QVERIFY(!label.font().underline());

        // The signals are emitted by hand while the element still stores its old texts, so the
        // label has to use the value the signal carries. An empty one makes it fall back to the
        // long text.
        Q_EMIT element->gotNewExtensiveText(QString());
        QCOMPARE(label.text(), QStringLiteral("b"));
        Q_EMIT element->gotNewLongText(QStringLiteral("longer"));
        QCOMPARE(label.text(), QStringLiteral("longer"));
        Q_EMIT element->gotNewShortText(QStringLiteral("s"));
        // One pixel less than the long text needs, so the short text just received is what
        // remains.
        label.resize(textWidth(label, QStringLiteral("longer")) - 1, 40);
        QCOMPARE(label.text(), QStringLiteral("s"));

        Q_EMIT element->gotNewUrl(QUrl(QStringLiteral("https://example.org/day")));
        QCOMPARE(label.foregroundRole(), QPalette::Link);
        QVERIFY(label.font().underline());
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        // An empty address takes the look of a link away again, colour role and cursor included.
        Q_EMIT element->gotNewUrl(QUrl());
        QCOMPARE(label.foregroundRole(), QPalette::WindowText);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);

        // A new picture is scaled into the label, keeping its shape.
        label.resize(40, 20);
        QPixmap square(100, 100);
        square.fill(Qt::green);
        Q_EMIT element->gotNewPixmap(square);
        // A square of 100 pixels in a label of 40 by 20 is limited by the height, which gives 20
        // by 20.
        QCOMPARE(label.pixmap().size(), QSize(20, 20));
    }

    void asksItsElementForPicturesBySize()
    {
        auto *element = new PictureElement;
        QPointer<PictureElement> watch(element);
        {
            DecorationLabel label(element);
            // The constructor asks once, with the size the label has at that moment, so a picture
            // is there before the label is shown.
            QCOMPARE(element->sizes.size(), 1);
            QCOMPARE(element->sizes.first(), label.size());
            QCOMPARE(shown(label), QStringLiteral("pixmap"));
            QCOMPARE(label.toolTip(), QStringLiteral("A picture"));
            label.show();
            label.resize(33, 22);
            // The last entry is compared, as showing the label may have asked for other sizes
            // before.
            QCOMPARE(element->sizes.last(), QSize(33, 22));
            QCOMPARE(label.pixmap().size(), QSize(33, 22));
        }
        // The label ended with the block and took its element along.
        QVERIFY(!watch);
    }

    // A label owns its element whoever parented it; nothing is deleted twice.
    void ownsItsElement()
    {
        auto *maker = new QObject;
        auto *element = new StoredElement(QStringLiteral("e"), QStringLiteral("text"));
        element->setParent(maker);
        QPointer<Element> watch(element);
        auto *label = new DecorationLabel(element);
        // The label makes itself the parent, which takes the element away from its maker. Deleting
        // the maker then leaves it alone.
        QCOMPARE(element->parent(), label);
        delete maker;
        QVERIFY(watch);
        delete label;
        QVERIFY(!watch);

        // The element's maker may delete it first.
        auto *gone = new StoredElement(QStringLiteral("e"), QStringLiteral("text"));
        DecorationLabel survivor(gone);
        // A QObject leaves its parent when it is deleted, so the label won't delete it a second
        // time.
        delete gone;
        // Makes the label choose again, which must work without its element.
        survivor.resize(50, 20);

        // An element handed to two labels belongs to the second.
        auto *shared = new StoredElement(QStringLiteral("e"), QStringLiteral("text"));
        QPointer<Element> sharedWatch(shared);
        auto *first = new DecorationLabel(shared);
        // Moves the element from the first label to the second, so the end of the first doesn't
        // touch it.
        auto *second = new DecorationLabel(shared);
        delete first;
        QVERIFY(sharedWatch);
        delete second;
        QVERIFY(!sharedWatch);
    }

    void opensItsLinkOnLeftClick_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opened");
        QTest::newRow("left") << QUrl(QStringLiteral("https://example.org/moon")) << int(Qt::LeftButton) << true;
        QTest::newRow("right") << QUrl(QStringLiteral("https://example.org/moon")) << int(Qt::RightButton) << false;
        QTest::newRow("no link") << QUrl() << int(Qt::LeftButton) << false;
    }

    void opensItsLinkOnLeftClick()
    {
        QFETCH(QUrl, url);
        QFETCH(int, button);
        QFETCH(bool, opened);

        UrlCatcher catcher;
        // The handler holds for the whole application, so links with this scheme go to the catcher
        // instead of a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        DecorationLabel label(QStringLiteral("Moon"), QString(), QString(), QPixmap(), url);
        label.show();
        QTest::mouseClick(&label, Qt::MouseButton(button));
        // Done before the comparisons, since a failing one leaves the test and the handler would
        // still point to the local catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, opened ? QList<QUrl>{url} : QList<QUrl>());
        // A click that opened the link marks it as visited. After the right button it keeps the
        // plain link colour, and without a link the text colour.
        QCOMPARE(label.foregroundRole(),
                 opened ? QPalette::LinkVisited : (url.isEmpty() ? QPalette::WindowText : QPalette::Link));
    }

    void alternateLabelChoosesByWidth_data()
    {
        QTest::addColumn<QString>("extensive");
        QTest::addColumn<QString>("widthOf");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("toolTip");

        const QString e = QStringLiteral("Monday, 13 May 2024");
        const QString l = QStringLiteral("Mon May 13");
        QTest::newRow("extensive") << e << e << 0 << 2 << e << "";
        // One pixel too narrow for the extensive text, so the long one is shown and the extensive
        // one moves to the tool tip.
        QTest::newRow("long") << e << e << -1 << 1 << l << e;
        QTest::newRow("short") << e << l << -1 << 0 << "13" << e;
        // An empty extensive text is the long one.
        QTest::newRow("no extensive") << "" << l << 0 << 2 << l << "";
        // The long text now stands for both upper kinds. When it doesn't fit, the choice goes from
        // 2 straight to 0, and the long text becomes the tool tip.
        QTest::newRow("no extensive, narrow") << "" << l << -1 << 0 << "13" << l;
    }

    void alternateLabelChoosesByWidth()
    {
        QFETCH(QString, extensive);
        QFETCH(QString, widthOf);
        QFETCH(int, extra);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QFETCH(QString, toolTip);

        AlternateLabel label(QStringLiteral("13"), QStringLiteral("Mon May 13"), extensive);
        label.show();
        // The indent takes its part of the width, so it is added for the text to fit exactly.
        label.resize(textWidth(label, widthOf) + label.textIndent() + extra, 30);
        QCOMPARE(label.widestFittingTextKind(), kind);
        QCOMPARE(label.text(), expected);
        QCOMPARE(label.toolTip(), toolTip);
    }

    void alternateLabelKinds()
    {
        AlternateLabel label(QStringLiteral("13"), QStringLiteral("Mon May 13"), QStringLiteral("Monday, 13 May 2024"));
        QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(label.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // Without an indent set, half the width of an "x" is used, rounded down.
        const int indent = label.fontMetrics().boundingRect(QStringLiteral("x")).width() / 2;
        QCOMPARE(label.textIndent(), indent);
        // Room for the short text or for two average characters, whichever is wider, plus the
        // indent.
        QCOMPARE(label.minimumWidth(),
                 std::max(textWidth(label, QStringLiteral("13")), 2 * label.fontMetrics().averageCharWidth()) + indent);
        label.setIndent(7);
        QCOMPARE(label.textIndent(), 7);

        label.show();
        label.resize(600, 30);
        // Fixes the kind, as useShortText() does, until useDefaultText() is called.
        label.useTextKind(0);
        QCOMPARE(label.text(), QStringLiteral("13"));
        QCOMPARE(label.toolTip(), QStringLiteral("Monday, 13 May 2024"));
        // Fixed: a resize keeps the kind, although a wider one fits.
        label.resize(700, 30);
        QCOMPARE(label.text(), QStringLiteral("13"));
        // Tells what would fit, whatever kind is fixed at the moment.
        QCOMPARE(label.widestFittingTextKind(), 2);
        label.useTextKind(1);
        QCOMPARE(label.text(), QStringLiteral("Mon May 13"));
        // Kinds run from 0 to 2; another number is ignored and the long text stays.
        label.useTextKind(7);
        QCOMPARE(label.text(), QStringLiteral("Mon May 13"));
        label.useTextKind(2);
        QCOMPARE(label.toolTip(), QString());
        label.useShortText();
        // Lifts the fixed kind and chooses again at once: at 700 pixels the extensive text fits.
        label.useDefaultText();
        QCOMPARE(label.text(), QStringLiteral("Monday, 13 May 2024"));
    }
};

ORVANE_TEST_MAIN(TestDecorationLabels, "Europe/Berlin", "en_US")

#include "test_decorationlabels.moc"

/*
 * Checks how a label shortens text that is too wide for it, and what the shortening does to the
 * text shown, the full text kept beside it, the tool tip and the size hints. The tests drive a
 * real label through resizes and text changes, then read its state back. The limits for the shown
 * text come from the label's own font metrics rather than from fixed numbers.
 */
#include <QTest>

#include "talsqueezedtextlabel.h"
#include "testmain.h"

class TestTalSqueezedTextLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void squeezes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("right") << int(Qt::ElideRight);
        QTest::newRow("middle") << int(Qt::ElideMiddle);
        QTest::newRow("left") << int(Qt::ElideLeft);
    }

    void squeezes()
    {
        QFETCH(int, mode);
        const QString full = QStringLiteral("Ascension Day and a very long holiday name");
        TalSqueezedTextLabel label(full);
        label.setTextElideMode(Qt::TextElideMode(mode));
        label.show();
        const QFontMetrics fm = label.fontMetrics();
        const int fullWidth = fm.horizontalAdvance(full);

        // The 20 spare pixels give more than the bare advance width, so the text must stay whole.
        label.resize(fullWidth + 20, 30);
        QCOMPARE(label.text(), full);
        QVERIFY(!label.isSqueezed());
        QVERIFY(label.toolTip().isEmpty());

        label.resize(fullWidth / 2, 30);
        QVERIFY(label.isSqueezed());
        QCOMPARE(label.fullText(), full);
        QCOMPARE(label.toolTip(), full);
        const QString shown = label.text();
        QVERIFY(fm.horizontalAdvance(shown) <= fullWidth / 2);
        const QChar ellipsis(0x2026);
        if (mode == Qt::ElideRight) {
            // Without its ellipsis the shown text must be an unbroken start of the full one.
            QVERIFY(shown.endsWith(ellipsis) && full.startsWith(shown.chopped(1)));
        } else if (mode == Qt::ElideLeft) {
            QVERIFY(shown.startsWith(ellipsis) && full.endsWith(shown.mid(1)));
        } else {
            QVERIFY(!shown.startsWith(ellipsis) && !shown.endsWith(ellipsis) && shown.contains(ellipsis));
        }

        // Room again: the whole text, and the tool tip it set goes.
        label.resize(fullWidth + 20, 30);
        QCOMPARE(label.text(), full);
        QVERIFY(label.toolTip().isEmpty());
    }

    void newTextAndOwnToolTip()
    {
        TalSqueezedTextLabel label(QStringLiteral("A rather long calendar title for a column"));
        label.show();
        label.resize(40, 30);
        QVERIFY(label.isSqueezed());
        // No resize follows, so setText itself must undo the squeeze and drop the tool tip.
        label.setText(QStringLiteral("Ok"));
        QCOMPARE(label.text(), QStringLiteral("Ok"));
        QVERIFY(!label.isSqueezed());
        QVERIFY(label.toolTip().isEmpty());

        // A tool tip of the caller's stays in place.
        label.setToolTip(QStringLiteral("mine"));
        label.setText(QStringLiteral("A rather long calendar title for a column"));
        QVERIFY(label.isSqueezed());
        QCOMPARE(label.toolTip(), QStringLiteral("mine"));
    }

    void sizeHintsAndPlainText()
    {
        TalSqueezedTextLabel label(QStringLiteral("<b>Not bold</b>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QVERIFY(label.sizeHint().width() >= label.fontMetrics().horizontalAdvance(label.fullText()));
        QVERIFY(label.minimumSizeHint().width() <= 0);
        label.resize(10, 30);
        // The hint follows the full text even at 10 pixels; a hint taken from the squeezed text
        // would keep the label narrow.
        QVERIFY(label.sizeHint().width() >= label.fontMetrics().horizontalAdvance(label.fullText()));
    }
};

ORVANE_TEST_MAIN(TestTalSqueezedTextLabel, "UTC", "en_US")

#include "test_talsqueezedtextlabel.moc"

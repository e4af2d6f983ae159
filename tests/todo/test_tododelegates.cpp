#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include "tagselectioncombobox.h"
#include "talclock.h"
#include "taldatecombobox.h"
#include "taldatepickerpopup.h"
#include "testmain.h"
#include "todocategoriesdelegate.h"
#include "todocompletedelegate.h"
#include "todocompleteslider.h"
#include "tododuedatedelegate.h"
#include "todoprioritydelegate.h"
#include "todorichtextdelegate.h"
#include "todotestmodel.h"
#include "todoviewview.h"

using Column = Aurex::TodoModel::TodoModelColumn;

namespace {

// Records the progress bars a delegate draws.
class RecordingStyle : public QProxyStyle
{
public:
    // Fusion is named as the base so that painting does not vary with the desktop's own style.
    RecordingStyle()
        : QProxyStyle(QStringLiteral("Fusion"))
    {
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // The option exists only for the duration of the call, so a copy is kept for the test to
        // read afterwards.
        if (element == CE_ProgressBar)
            bars << *qstyleoption_cast<const QStyleOptionProgressBar *>(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl() is const. The list only grows, so a test clears it just before
    // the painting it wants to look at.
    mutable QList<QStyleOptionProgressBar> bars;
};

// The parent owns the delegate that is returned. Start and due date share one delegate class, so a
// change to it shows up in the data rows of both columns.
QStyledItemDelegate *makeDelegate(int column, QObject *parent)
{
    switch (column) {
    case Column::PriorityColumn:
        return new TodoPriorityDelegate(parent);
    case Column::PercentColumn:
        return new TodoCompleteDelegate(parent);
    case Column::StartDateColumn:
    case Column::DueDateColumn:
        return new TodoDueDateDelegate(parent);
    case Column::CategoriesColumn:
        return new TodoCategoriesDelegate(parent);
    }
    // roundTrip() uses the result without looking at it, so a data row for a further column needs
    // its case above first.
    return nullptr;
}

// Reads back what the open editor holds, in the same form as the "shown" column of
// roundTrip_data(). The two special combo boxes are tried before plain QComboBox, whose branch
// would answer with an index for anything derived from it.
QVariant editorValue(QWidget *editor)
{
    if (auto *slider = qobject_cast<QSlider *>(editor))
        return slider->value();
    if (auto *date = qobject_cast<TalDateComboBox *>(editor))
        return date->date();
    if (auto *tags = qobject_cast<Aurex::TagSelectionComboBox *>(editor))
        return tags->selectionNames();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentIndex();
    // An unknown editor gives an invalid variant. The expected values are all valid, even the
    // empty date, so the comparison in roundTrip() fails instead of passing by accident.
    return {};
}

// Changes the editor as a user would.
void editEditor(QWidget *editor, const QVariant &value)
{
    if (auto *slider = qobject_cast<QSlider *>(editor)) {
        slider->setValue(value.toInt());
    } else if (auto *date = qobject_cast<TalDateComboBox *>(editor)) {
        date->setDate(value.toDate());
    } else if (auto *tags = qobject_cast<Aurex::TagSelectionComboBox *>(editor)) {
        const QString name = value.toString();
        // A name that is not listed yet is added first, with the name as its data too, because
        // findData() searches the data and not the text. Without the entry the index would be -1
        // and nothing would be chosen.
        if (tags->findData(name) < 0)
            tags->addItem(name, name);
        tags->setCurrentIndex(tags->findData(name));
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(value.toInt());
    }
}

// Counts exact matches only. Pixels blended at the edge of a glyph do not count, so a result above
// zero means that at least one pixel got the pure colour.
int countPixels(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    }
    return count;
}

// Stands in for the option a view would pass. initFrom() also sets the rectangle and the state
// from the widget, so the cell's rectangle is assigned after it. The active state is added by hand
// because most of these widgets are never shown.
QStyleOptionViewItem cellOption(const QWidget *widget, const QRect &rect)
{
    QStyleOptionViewItem option;
    option.initFrom(widget);
    option.widget = widget;
    option.rect = rect;
    option.state |= QStyle::State_Enabled | QStyle::State_Active;
    return option;
}

} // namespace

class TestTodoDelegates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and data row. The tool tip is shared by the whole
    // application, so one left over from sliderTip() would still be up in the next test.
    void cleanup() { QToolTip::hideText(); }

    // Open the editor on a stored value, change it or not, close it:
    // what reaches the model.
    void roundTrip_data()
    {
        QTest::addColumn<int>("column");
        // An invalid value means the cell is left as addRow() made it. "shown" is listed apart
        // from it because an editor may have to display something other than what is stored.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("edit"); // invalid: closed unchanged
        // False demands that closing the editor writes nothing at all, not even the same value
        // again; "written" is then ignored.
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QVariant>("written");

        const QDate may1(2026, 5, 1);
        const QDate may9(2026, 5, 9);
        QTest::newRow("percent unchanged")
            << int(Column::PercentColumn) << QVariant(40) << QVariant(40) << QVariant() << false << QVariant();
        QTest::newRow("percent set") << int(Column::PercentColumn) << QVariant(40) << QVariant(40) << QVariant(70)
                                     << true << QVariant(70);
        // Zero is a value like any other here: 40 changed to 0 has to arrive as a write and must
        // not be taken for "nothing entered".
        QTest::newRow("percent cleared") << int(Column::PercentColumn) << QVariant(40) << QVariant(40) << QVariant(0)
                                         << true << QVariant(0);

        QTest::newRow("priority unchanged")
            << int(Column::PriorityColumn) << QVariant(3) << QVariant(3) << QVariant() << false << QVariant();
        QTest::newRow("priority 0 opens at unspecified")
            << int(Column::PriorityColumn) << QVariant(0) << QVariant(0) << QVariant() << false << QVariant();
        QTest::newRow("priority set to medium")
            << int(Column::PriorityColumn) << QVariant(3) << QVariant(3) << QVariant(5) << true << QVariant(5);
        QTest::newRow("priority cleared")
            << int(Column::PriorityColumn) << QVariant(3) << QVariant(3) << QVariant(0) << true << QVariant(0);
        // The combo box has entries 0 to 9, so 12 is shown as 9 and, in the next row, -1 as 0.
        // Merely opening and closing the editor must not replace the stored number with the one
        // displayed.
        QTest::newRow("priority 12 shown as 9, not rewritten")
            << int(Column::PriorityColumn) << QVariant(12) << QVariant(9) << QVariant() << false << QVariant();
        QTest::newRow("priority -1 shown as 0, not rewritten")
            << int(Column::PriorityColumn) << QVariant(-1) << QVariant(0) << QVariant() << false << QVariant();
        QTest::newRow("priority 12 set") << int(Column::PriorityColumn) << QVariant(12) << QVariant(9) << QVariant(2)
                                         << true << QVariant(2);

        QTest::newRow("due unchanged") << int(Column::DueDateColumn) << QVariant(may1) << QVariant(may1) << QVariant()
                                       << false << QVariant();
        QTest::newRow("due set") << int(Column::DueDateColumn) << QVariant(may1) << QVariant(may1) << QVariant(may9)
                                 << true << QVariant(may9);
        // A variant holding a null date is itself valid, so roundTrip() does perform this edit,
        // and the null date is what must be written. A plain QVariant() would mean "do not edit".
        QTest::newRow("due cleared") << int(Column::DueDateColumn) << QVariant(may1) << QVariant(may1)
                                     << QVariant(QDate()) << true << QVariant(QDate());
        QTest::newRow("no due date, unchanged")
            << int(Column::DueDateColumn) << QVariant() << QVariant(QDate()) << QVariant() << false << QVariant();
        QTest::newRow("no start date, set") << int(Column::StartDateColumn) << QVariant() << QVariant(QDate())
                                            << QVariant(may9) << true << QVariant(may9);
        // The editor holds a date only. Writing it back without a change would lose the 9:30, so
        // an untouched editor has to stay silent.
        QTest::newRow("start as date-time, unchanged")
            << int(Column::StartDateColumn) << QVariant(QDateTime(may1, QTime(9, 30))) << QVariant(may1) << QVariant()
            << false << QVariant();

        const QStringList tags = {QStringLiteral("work"), QStringLiteral("private")};
        QTest::newRow("tags unchanged, unlisted kept")
            << int(Column::CategoriesColumn) << QVariant(tags) << QVariant(tags) << QVariant() << false << QVariant();
        // Choosing "home" takes the place of "work", the first tag, while "private" stays behind
        // it. The delegate must therefore write the whole list and not only the entry picked.
        QTest::newRow("tags, shown one replaced, rest kept")
            << int(Column::CategoriesColumn) << QVariant(tags) << QVariant(tags) << QVariant(QStringLiteral("home"))
            << true << QVariant(QStringList{QStringLiteral("home"), QStringLiteral("private")});
        QTest::newRow("no tags, unchanged") << int(Column::CategoriesColumn) << QVariant(QStringList())
                                            << QVariant(QStringList()) << QVariant() << false << QVariant();
        QTest::newRow("no tags, one chosen")
            << int(Column::CategoriesColumn) << QVariant(QStringList()) << QVariant(QStringList())
            << QVariant(QStringLiteral("home")) << true << QVariant(QStringList{QStringLiteral("home")});
    }

    // Calls the delegate's methods in the order a view would, but without a view, so the only
    // write that can be recorded is the one made by setModelData().
    void roundTrip()
    {
        QFETCH(int, column);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, shown);
        QFETCH(QVariant, edit);
        QFETCH(bool, writes);
        QFETCH(QVariant, written);

        TodoTestModel model;
        const QModelIndex row = model.addRow(QStringLiteral("Call"));
        const QModelIndex cell = row.sibling(row.row(), column);
        if (stored.isValid())
            model.setData(cell, stored, Qt::EditRole);
        QWidget viewport;
        // The viewport is the parent of both delegate and editor, so both are deleted with it when
        // the test returns.
        QStyledItemDelegate *delegate = makeDelegate(column, &viewport);
        QWidget *editor = delegate->createEditor(&viewport, cellOption(&viewport, {0, 0, 120, 24}), cell);
        QVERIFY(editor);
        delegate->setEditorData(editor, cell);
        QCOMPARE(editorValue(editor), shown);
        // The tag list arriving while the editor is open changes nothing.
        OrvaneTest::spinEventLoop();
        QCOMPARE(editorValue(editor), shown);
        if (edit.isValid())
            editEditor(editor, edit);
        // Switched on only now, so that the setData() that stored the starting value is not among
        // the writes.
        model.recording = true;
        delegate->setModelData(editor, &model, cell);
        QCOMPARE(model.writes.isEmpty(), !writes);
        if (writes) {
            // Exactly one write: a delegate that sends the same value twice, or writes a second
            // role, fails here.
            QCOMPARE(model.writes.size(), 1);
            QCOMPARE(model.writes.at(0).index, cell);
            QCOMPARE(model.writes.at(0).role, int(Qt::EditRole));
            QCOMPARE(model.writes.at(0).value, written);
        }
    }

    // The position in the list is the priority itself, which roundTrip() relies on when it
    // compares the combo box index with the stored number. Entries 1, 5 and 9 carry a word; 8
    // stands for the plain ones.
    void priorityEntries()
    {
        const QStringList labels = TodoPriorityDelegate::priorityLabels();
        QCOMPARE(labels.size(), 10);
        QCOMPARE(labels.at(0), QStringLiteral("unspecified"));
        QCOMPARE(labels.at(1), QStringLiteral("1 (highest)"));
        QCOMPARE(labels.at(5), QStringLiteral("5 (medium)"));
        QCOMPARE(labels.at(8), QStringLiteral("8"));
        QCOMPARE(labels.at(9), QStringLiteral("9 (lowest)"));
    }

    void progressBarOption()
    {
        TodoTestModel model;
        const QModelIndex row = model.addRow(QStringLiteral("Call"));
        const QModelIndex cell = row.sibling(row.row(), Column::PercentColumn);
        model.setData(cell, 100, Qt::DisplayRole);
        QWidget widget;
        const QStyleOptionProgressBar bar =
            TodoCompleteDelegate::progressBarOption(cellOption(&widget, {10, 20, 100, 24}), cell);
        // A cell from y 20 with height 24 gives a bar from y 21 with height 22: one pixel is left
        // free above and below, and the full width is used.
        QCOMPARE(bar.rect, QRect(10, 21, 100, 22));
        QCOMPARE(bar.text, QStringLiteral("100%"));
        QCOMPARE(bar.progress, 100);
        QCOMPARE(bar.minimum, 0);
        QCOMPARE(bar.maximum, 100);
        QVERIFY(bar.textVisible);
        QCOMPARE(bar.textAlignment, Qt::Alignment(Qt::AlignCenter));
        // The style reads the direction from this flag; without it the bar would be laid out
        // vertically.
        QVERIFY(bar.state & QStyle::State_Horizontal);
    }

    void progressBarPainting_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("bar");
        QTest::newRow("0 %: background only") << 0 << false << false;
        QTest::newRow("100 %") << 100 << false << true;
        QTest::newRow("40 %") << 40 << false << true;
        // While the slider is open in the cell the delegate must leave the bar out, or it would be
        // painted underneath the editor.
        QTest::newRow("40 %, under the slider") << 40 << true << false;
    }

    // Needs a real, shown view because the result depends on whether that view is editing the
    // cell. The paint() call itself is made by hand into an image, so that just one cell is
    // recorded.
    void progressBarPainting()
    {
        QFETCH(int, percent);
        QFETCH(bool, editing);
        QFETCH(bool, bar);
        TodoTestModel model;
        const QModelIndex row = model.addRow(QStringLiteral("Call"));
        const QModelIndex cell = row.sibling(row.row(), Column::PercentColumn);
        model.setData(cell, percent, Qt::EditRole);

        TodoViewView view;
        RecordingStyle style;
        view.setStyle(&style);
        view.setModel(&model);
        auto *delegate = new TodoCompleteDelegate(&view);
        view.setItemDelegateForColumn(Column::PercentColumn, delegate);
        view.resize(800, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        if (editing) {
            view.setCurrentIndex(cell);
            view.edit(cell);
            QVERIFY(view.isEditing(cell));
        }
        // Showing the view has already painted its cells through this style, so those bars are
        // dropped before the call under test.
        style.bars.clear();
        QImage image(200, 30, QImage::Format_ARGB32);
        QPainter painter(&image);
        delegate->paint(&painter, cellOption(&view, {0, 0, 200, 30}), cell);
        painter.end();
        QCOMPARE(!style.bars.isEmpty(), bar);
        if (bar)
            QCOMPARE(style.bars.first().text, QStringLiteral("%1%").arg(percent));
        // The style was declared after the view and is destroyed before it, so the view has to let
        // go of it first.
        view.setStyle(nullptr);
    }

    void sliderTip()
    {
        TodoCompleteSlider slider;
        slider.setRange(0, 100);
        slider.setOrientation(Qt::Horizontal);
        slider.resize(200, 20);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        slider.setValue(50);
        QCOMPARE(QToolTip::text(), QStringLiteral("50%"));
        // The tip sits at the handle's place: 50 in the range 0 to 100 on a slider 200 wide gives
        // x 100, and half of the height 20 gives y 10.
        QCOMPARE(slider.tipPosition(50), QPoint(QStyle::sliderPositionFromValue(0, 100, 50, 200), 10));
    }

    // Typed and confirmed with Return, or typed and left by focus.
    void typedDateIsWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byFocus");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QDate>("written");
        // With the en_US locale of this test the text is read month first, so it means 9 May. A
        // day-first locale would make it 5 September.
        QTest::newRow("a date") << "5/9/2026" << false << true << QDate(2026, 5, 9);
        QTest::newRow("a date, focus left") << "5/9/2026" << true << true << QDate(2026, 5, 9);
        QTest::newRow("emptied") << "" << false << true << QDate();
        // Text that cannot be read as a date differs from an empty field: the empty one clears the
        // date, this one leaves the stored 1 May alone and logs a warning.
        QTest::newRow("no date: the old one stays") << "5/9/20x6" << false << false << QDate();
    }

    void typedDateIsWritten()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byFocus);
        QFETCH(bool, writes);
        QFETCH(QDate, written);
        TodoTestModel model;
        const QModelIndex cell = model.addRow(QStringLiteral("Call")).siblingAtColumn(Column::DueDateColumn);
        model.setData(cell, QDate(2026, 5, 1), Qt::EditRole);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new TodoViewView(&window);
        // A second widget that accepts focus, so that the editor can lose it inside the same
        // window.
        auto *elsewhere = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(elsewhere);
        view->setModel(&model);
        view->setItemDelegateForColumn(Column::DueDateColumn, new TodoDueDateDelegate(view));
        window.show();
        // Being exposed would not be enough here, since keyboard focus is only given to widgets in
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *combo = qobject_cast<TalDateComboBox *>(view->indexWidget(cell));
        QVERIFY(combo);
        // The editor must really have the focus before it is moved away, or there would be no
        // focus loss to end the edit.
        QTRY_VERIFY(combo->hasFocus());
        combo->lineEdit()->setText(typed);
        model.recording = true;
        // Has to be announced before the edit ends. An expected message that never comes fails the
        // test, so this also checks that the warning is given.
        if (!writes)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not a date")));
        if (byFocus)
            elsewhere->setFocus();
        else
            QTest::keyClick(combo, Qt::Key_Return);
        QTRY_VERIFY(!view->isEditing(cell));
        // Counts the writes and not just the last value, since closing after Return takes the
        // focus away too and must not commit a second time.
        QCOMPARE(model.writes.size(), writes ? 1 : 0);
        if (writes)
            QCOMPARE(model.writes.at(0).value.toDate(), written);
    }

    void datePickedFromTheMenuEndsTheEdit()
    {
        // Pins today to 1 May 2026, which makes the menu's "Tomorrow" 2 May on whatever day the
        // test runs.
        TalClock::setFixed(QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
        TodoTestModel model;
        const QModelIndex cell = model.addRow(QStringLiteral("Call")).siblingAtColumn(Column::StartDateColumn);
        TodoViewView view;
        view.setModel(&model);
        view.setItemDelegateForColumn(Column::StartDateColumn, new TodoDueDateDelegate(&view));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(cell);
        view.edit(cell);
        auto *combo = qobject_cast<TalDateComboBox *>(view.indexWidget(cell));
        QVERIFY(combo);
        model.recording = true;
        const QList<QAction *> actions = combo->datePickerPopup()->actions();
        for (QAction *action : actions) {
            // Found by its text. If no entry matches, nothing is triggered and the wait below for
            // the edit to end fails.
            if (action->text() == QLatin1String("Tomorrow"))
                action->trigger();
        }
        QTRY_VERIFY(!view.isEditing(cell));
        QCOMPARE(model.writes.size(), 1);
        QCOMPARE(model.writes.at(0).value.toDate(), QDate(2026, 5, 2));
        // The fixed time applies to the whole program, and cleanup() in this class only hides the
        // tool tip.
        TalClock::reset();
    }

    void dateEditorIsCentred()
    {
        QWidget viewport;
        TodoDueDateDelegate delegate(&viewport);
        TodoTestModel model;
        const QModelIndex cell = model.addRow(QStringLiteral("Call")).siblingAtColumn(Column::DueDateColumn);
        const QStyleOptionViewItem option = cellOption(&viewport, {100, 40, 400, 60});
        QWidget *editor = delegate.createEditor(&viewport, option, cell);
        delegate.updateEditorGeometry(editor, option, cell);
        // The editor keeps its preferred size and is not stretched over the 400 by 60 cell. Its
        // centre may be one pixel off the cell's because halves are rounded to whole pixels.
        QCOMPARE(editor->size(), editor->sizeHint());
        const QPoint offset = editor->geometry().center() - QRect(100, 40, 400, 60).center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, qPrintable(QString::number(offset.x())));
    }

    // Whatever the HTML names, nothing is read: an image of a local file
    // would give the layout its 64 pixels of height.
    void hostileRichText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("device") << "<p>a</p><img src=\"file:///dev/zero\" width=\"64\" height=\"64\">";
        QTest::newRow("local file") << "<img src=\"file://%1\"><p>a</p>";
        QTest::newRow("relative path") << "<img src=\"%1\">";
        QTest::newRow("remote") << "<img src=\"http://127.0.0.1:9/x.png\">";
        QTest::newRow("background") << "<table background=\"%1\"><tr><td>a</td></tr></table>";
        QTest::newRow("css background") << "<div style=\"background-image: url(%1)\">a</div>";
        QTest::newRow("style sheet") << "<link rel=\"stylesheet\" href=\"%1\"><p>a</p>";
    }

    // Checks the result in three ways: the height of the layout, the image fragments in the
    // document and the pixels painted. Both paint() and sizeHint() are called, since either may
    // load the HTML.
    void hostileRichText()
    {
        QFETCH(QString, html);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("secret.png"));
        // Red so that it stands out in the pixel count, and 64 high so that loading it would push
        // the document over the limit of 60 checked below.
        QImage secret(64, 64, QImage::Format_RGB32);
        secret.fill(Qt::red);
        QVERIFY(secret.save(png));
        // arg() warns when the text has no place marker, so the rows without one are left as they
        // are.
        html = html.contains(QLatin1String("%1")) ? html.arg(png) : html;

        TodoTestModel model;
        const QModelIndex cell = model.addRow(html);
        model.setData(cell, true, Aurex::TodoModel::RichTextFlagRole);
        QWidget widget;
        TodoRichTextDelegate delegate(&widget);
        const QStyleOptionViewItem option = cellOption(&widget, {0, 0, 300, 200});
        QImage image(300, 200, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and some of them could happen to be red.
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, cell);
        painter.end();
        delegate.sizeHint(option, cell);

        QTextDocument *doc = delegate.document();
        QVERIFY(doc->size().height() < 60);
        // Goes through every fragment, because an image that was merely not found would still be
        // in the document as an image format and take part in the layout.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY(!it.fragment().charFormat().isImageFormat());
        }
        QCOMPARE(countPixels(image, Qt::red), 0);
    }

    void plainTextIsNotHtml()
    {
        TodoTestModel model;
        const QModelIndex cell = model.addRow(QStringLiteral("<b>not bold</b> <img src=\"file:///dev/zero\">"));
        QWidget widget;
        TodoRichTextDelegate delegate(&widget);
        // The rich text flag is not set, so neither call may use the document. The marker text
        // would be overwritten if one of them did.
        delegate.document()->setPlainText(QStringLiteral("untouched"));
        QImage image(300, 40, QImage::Format_ARGB32);
        QPainter painter(&image);
        delegate.paint(&painter, cellOption(&widget, {0, 0, 300, 40}), cell);
        painter.end();
        delegate.sizeHint(cellOption(&widget, {0, 0, 300, 40}), cell);
        QCOMPARE(delegate.document()->toPlainText(), QStringLiteral("untouched"));
    }

    void richTextHeight_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("capped");
        QTest::newRow("four lines") << "<p>one</p><p>two</p><p>three</p><p>four</p>" << true;
        QTest::newRow("one line") << "<b>one</b>" << false;
    }

    // The height must lie between that of a check box and the larger of two text lines and the
    // check box. With a line of 15 pixels and a check box of 18, four paragraphs give exactly 30,
    // and a single line anything from 18 to 30.
    void richTextHeight()
    {
        QFETCH(QString, html);
        QFETCH(bool, capped);
        TodoTestModel model;
        const QModelIndex cell = model.addRow(html);
        model.setData(cell, true, Aurex::TodoModel::RichTextFlagRole);
        QWidget widget;
        TodoRichTextDelegate delegate(&widget);
        const QStyleOptionViewItem option = cellOption(&widget, {0, 0, 300, 40});
        const int line = QFontMetrics(option.font).height();
        QStyleOptionButton check;
        const int checkHeight = QApplication::style()->sizeFromContents(QStyle::CT_CheckBox, &check, QSize()).height();
        const int height = delegate.sizeHint(option, cell).height();
        QVERIFY(height <= qMax(2 * line, checkHeight));
        QVERIFY(height >= checkHeight);
        if (capped)
            QCOMPARE(height, qMax(2 * line, checkHeight));
    }

    void selectedRichTextUsesHighlightedText()
    {
        TodoTestModel model;
        // Wide bold letters give strokes thick enough to contain pixels in the pure text colour,
        // which countPixels() needs.
        const QModelIndex cell = model.addRow(QStringLiteral("<b>XXXXXXXX</b>"));
        model.setData(cell, true, Aurex::TodoModel::RichTextFlagRole);
        QWidget widget;
        TodoRichTextDelegate delegate(&widget);
        QStyleOptionViewItem option = cellOption(&widget, {0, 0, 300, 40});
        QPalette palette = option.palette;
        // Three pure colours, one for each role, so that the pixels tell which role was used: red
        // must appear, and green, the colour of unselected text, must not.
        palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
        palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
        palette.setColor(QPalette::Text, QColor(0, 255, 0));
        option.palette = palette;
        option.state |= QStyle::State_Selected;
        QImage image(300, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, cell);
        painter.end();
        QVERIFY(countPixels(image, QColor(255, 0, 0)) > 0);
        QCOMPARE(countPixels(image, QColor(0, 255, 0)), 0);
    }
};

ORVANE_TEST_MAIN(TestTodoDelegates, "Europe/Berlin", "en_US")

#include "test_tododelegates.moc"

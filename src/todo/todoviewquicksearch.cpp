/*
 * Builds a row with a search line and two check combos and turns what the user picks there into
 * signals; the filtering is left to the receivers. The search line sends its text, the tag combo
 * the names of the selected tags, and the priority combo the user-role values of its checked
 * entries. A signal carries the whole current choice of its widget rather than the change, so a
 * receiver can replace its old filter with it. A reset empties the widgets and emits nothing
 * itself.
 */
#include "todoviewquicksearch.h"

#include "categoryhierarchyreaderqcombobox.h"
#include "tagselectioncombobox.h"
#include "talcheckcombobox.h"
#include "tali18n.h"

#include <QHBoxLayout>
#include <QLineEdit>

TodoViewQuickSearch::TodoViewQuickSearch(QWidget *parent)
    : QWidget(parent)
    , mSearchLine(new QLineEdit(this))
    , mTagCombo(new Aurex::TagSelectionComboBox(this))
    , mPriorityCombo(new Tamsel::TalCheckComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    mSearchLine->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Filter on matching summaries"));
    mSearchLine->setWhatsThis(tali18ndc("liborvane6", "@info:whatsthis",
                                        "Enter text here to filter the to-dos that are shown by matching summaries."));
    mSearchLine->setPlaceholderText(tali18ndc("liborvane6", "@label in QuickSearchLine", "Search Summaries…"));
    mSearchLine->setClearButtonEnabled(true);
    // textChanged, unlike textEdited, also fires when code changes the text, so a reset() reaches
    // the receivers too.
    connect(mSearchLine, &QLineEdit::textChanged, this, &TodoViewQuickSearch::searchTextChanged);
    // The stretch factors 3, 1 and 1 share the width: of 500 pixels the search line gets about 300
    // and each combo about 100, as far as the minimum widths allow.
    layout->addWidget(mSearchLine, 3);

    mTagCombo->setCheckable(true);
    mTagCombo->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Filter on these tags"));
    mTagCombo->setWhatsThis(
        tali18ndc("liborvane6", "@info:whatsthis",
                  "Use this combobox to filter the to-dos that are shown by a list of selected tags."));
    const QString tagPlaceholder = tali18ndc("liborvane6", "@item:inlistbox", "Select Tags");
    mTagCombo->lineEdit()->setPlaceholderText(tagPlaceholder);
    connect(mTagCombo, &Aurex::TagSelectionComboBox::selectionChanged, this,
            [this]() { Q_EMIT filterCategoryChanged(mTagCombo->selectionNames()); });
    // Room for the placeholder instead of the line edit's usual 17 letters.
    const QFontMetrics metrics = mTagCombo->lineEdit()->fontMetrics();
    // The 17 letters in the size hint are exchanged for the placeholder. With a hint of 150, an
    // "x" 7 wide and a placeholder of 70, that is 150 - 119 + 70 = 101, plus what the combo has
    // around its line edit.
    mTagCombo->setMinimumWidth(
        mTagCombo->lineEdit()->sizeHint().width() - 17 * metrics.boundingRect(QLatin1Char('x')).width()
        + metrics.boundingRect(tagPlaceholder).width() + (mTagCombo->width() - mTagCombo->lineEdit()->width()));
    layout->addWidget(mTagCombo, 1);

    mPriorityCombo->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Filter on these priorities"));
    mPriorityCombo->setWhatsThis(
        tali18ndc("liborvane6", "@info:whatsthis",
                  "Use this combobox to filter the to-dos that are shown by a list of selected priorities."));
    mPriorityCombo->lineEdit()->setPlaceholderText(tali18ndc("liborvane6", "@item:inlistbox", "Select Priority"));
    // Filled before the connection below is made, so filling the combo announces no priority
    // filter.
    Brisco::CategoryHierarchyReaderQComboBox(mPriorityCombo).read(priorityLabels());
    connect(mPriorityCombo, &Tamsel::TalCheckComboBox::checkedItemsChanged, this,
            [this]() { Q_EMIT filterPriorityChanged(mPriorityCombo->checkedItems(Qt::UserRole)); });
    layout->addWidget(mPriorityCombo, 1);
}

TodoViewQuickSearch::~TodoViewQuickSearch() = default;

QLineEdit *TodoViewQuickSearch::searchLine() const
{
    return mSearchLine;
}

Aurex::TagSelectionComboBox *TodoViewQuickSearch::tagCombo() const
{
    return mTagCombo;
}

Tamsel::TalCheckComboBox *TodoViewQuickSearch::priorityCombo() const
{
    return mPriorityCombo;
}

QStringList TodoViewQuickSearch::priorityLabels()
{
    // The position in the list equals the priority: 0 is unspecified, 1 the highest, 9 the lowest.
    // The texts are translated, so they serve as labels, not as values to compare with a to-do's
    // priority.
    QStringList labels;
    labels << tali18ndc("liborvane6", "@action:inmenu priority is unspecified", "unspecified");
    labels << tali18ndc("liborvane6", "@action:inmenu highest priority", "%1 (highest)", 1);
    for (int priority = 2; priority <= 4; ++priority)
        labels << tali18ndc("liborvane6", "@action:inmenu", "%1", priority);
    labels << tali18ndc("liborvane6", "@action:inmenu medium priority", "%1 (medium)", 5);
    for (int priority = 6; priority <= 8; ++priority)
        labels << tali18ndc("liborvane6", "@action:inmenu", "%1", priority);
    labels << tali18ndc("liborvane6", "@action:inmenu lowest priority", "%1 (lowest)", 9);
    return labels;
}

void TodoViewQuickSearch::reset()
{
    // A line that is already empty emits nothing here; otherwise searchTextChanged goes out with
    // an empty text.
    mSearchLine->clear();
    mTagCombo->setCurrentIndex(0);
    mPriorityCombo->setCurrentIndex(0);
    // Showing the first entry is no filter of its own: a reset leaves none.
    mTagCombo->setSelection(QStringList());
    mPriorityCombo->uncheckAll();
}

/*
 * Keeps a tag selection steady while the list of tags arrives later from a fetch job. mSelection
 * holds the names last given or carried over, and selectionNames() combines it with what the
 * widget shows now. Changes made by the code itself run under mApplying, which silences the
 * widget's signals, so setSelection() can report a real change once.
 */
#include "tagselectioncombobox.h"

#include "tagfetchjob.h"

namespace Aurex {

TagSelectionComboBox::TagSelectionComboBox(QWidget *parent)
    : Tamsel::TalCheckComboBox(parent)
{
    auto *job = new TagFetchJob(this);
    connect(job, &TalJob::result, this, [this](TalJob *done) { fill(static_cast<TagFetchJob *>(done)->tags()); });
    connect(this, &Tamsel::TalCheckComboBox::checkedItemsChanged, this, [this]() {
        // Exactly one of these two handlers applies, depending on whether the box is checkable.
        if (!mApplying && isCheckable())
            Q_EMIT selectionChanged();
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this]() {
        if (!mApplying && !isCheckable())
            Q_EMIT selectionChanged();
    });
}

TagSelectionComboBox::~TagSelectionComboBox() = default;

bool TagSelectionComboBox::isLoaded() const
{
    return mLoaded;
}

void TagSelectionComboBox::setSelection(const QStringList &names)
{
    QStringList unique;
    for (const QString &name : names) {
        if (!name.isEmpty() && !unique.contains(name))
            unique << name;
    }
    // Compared as read back from the widget, so setting the same selection again emits nothing.
    const QStringList before = selectionNames();
    mSelection = unique;
    ensureListed(mSelection);
    applySelection();
    if (selectionNames() != before)
        Q_EMIT selectionChanged();
}

void TagSelectionComboBox::setSelection(const Tag::List &tags)
{
    QStringList names;
    for (const Tag &tag : tags)
        names << tag.name();
    setSelection(names);
}

QStringList TagSelectionComboBox::selectionNames() const
{
    if (isCheckable()) {
        const QStringList checked = checkedItems(Qt::UserRole);
        // The given order first, so an unchanged selection reads back as it
        // was given.
        QStringList result;
        for (const QString &name : mSelection) {
            if (checked.contains(name))
                result << name;
        }
        for (const QString &name : checked) {
            if (!result.contains(name))
                result << name;
        }
        return result;
    }
    // With no current entry, the selection cannot be read from the widget and is returned as it
    // was given.
    if (currentIndex() < 0)
        return mSelection;
    const QString chosen = itemData(currentIndex(), Qt::UserRole).toString();
    QStringList result = mSelection;
    if (result.isEmpty()) {
        result << chosen;
    } else if (result.first() != chosen) {
        // Only the first tag is replaced, and the chosen one must not appear twice: from a, b
        // choosing c gives c, b, while choosing b gives b.
        result.removeAll(chosen);
        result.first() = chosen;
    }
    return result;
}

Tag::List TagSelectionComboBox::selection() const
{
    Tag::List tags;
    const QStringList names = selectionNames();
    for (const QString &name : names)
        tags << Tag(name);
    return tags;
}

void TagSelectionComboBox::fill(const Tag::List &tags)
{
    // What the user chose before the tags arrived survives the refill.
    mSelection = selectionNames();
    // Clearing and adding entries moves the current index, which must not count as a choice by the
    // user.
    mApplying = true;
    clear();
    for (const Tag &tag : tags) {
        if (tag.isValid())
            addItem(tag.name(), tag.name());
    }
    mApplying = false;
    ensureListed(mSelection);
    applySelection();
    mLoaded = true;
    Q_EMIT tagsLoaded();
}

void TagSelectionComboBox::ensureListed(const QStringList &names)
{
    mApplying = true;
    for (const QString &name : names) {
        // Entries are added only when missing, so repeated calls make no duplicates.
        if (findData(name, Qt::UserRole) < 0)
            addItem(name, name);
    }
    mApplying = false;
}

void TagSelectionComboBox::applySelection()
{
    mApplying = true;
    // Needs ensureListed() first, since a name without an entry cannot be checked or made current.
    if (isCheckable())
        setCheckedItems(mSelection, Qt::UserRole);
    else
        setCurrentIndex(mSelection.isEmpty() ? -1 : findData(mSelection.first(), Qt::UserRole));
    mApplying = false;
}

} // namespace Aurex

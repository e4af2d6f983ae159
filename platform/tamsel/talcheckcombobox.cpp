/*
 * Turns a combo box into a multiple choice whose check states live in the model under
 * Qt::CheckStateRole; the text in the field is only derived from them. Clicks and keys reach the
 * event filter, which toggles an entry by writing its role, and the model's dataChanged then
 * refreshes the field and reports the new selection. Code that sets states in bulk raises
 * mSettingChecks meanwhile, which mutes the report but not the refresh. With mCheckable off, these
 * paths step back and the plain combo behaviour remains.
 */
#include "talcheckcombobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace Tamsel {

TalCheckComboBox::TalCheckComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Has to come first: a combo has a line edit only while it is editable, and the lines below
    // use it.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    // Made here, before this filter, so that this filter sees the list's
    // clicks before the combo's own popup handling closes the list.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);

    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { prepareRows(first, last); });
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // An empty role list means that anything may have changed, so it counts as a
                // change of check states.
                if (!mCheckable || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
                    return;
                updateText();
                if (!mSettingChecks)
                    Q_EMIT checkedItemsChanged(checkedItems());
            });
    // The combo writes the current entry into the field; the field shows
    // the checked entries instead.
    connect(this, &QComboBox::currentIndexChanged, this, [this]() {
        if (mCheckable)
            updateText();
    });
    updateText();
}

TalCheckComboBox::~TalCheckComboBox() = default;

bool TalCheckComboBox::isCheckable() const
{
    return mCheckable;
}

void TalCheckComboBox::setCheckable(bool checkable)
{
    if (checkable == mCheckable)
        return;
    // Stored before the loop, so that clearing the marks below finds the dataChanged handler
    // already off and neither rewrites the field nor emits.
    mCheckable = checkable;
    auto *items = qobject_cast<QStandardItemModel *>(model());
    for (int row = 0; items && row < count(); ++row) {
        QStandardItem *item = items->item(row);
        item->setCheckable(checkable);
        // Dropping the checkable flag leaves the stored state behind, and a valid state is what
        // makes a view draw a box, so the data is cleared too.
        if (!checkable)
            item->setData(QVariant(), Qt::CheckStateRole);
        else if (!item->data(Qt::CheckStateRole).isValid())
            item->setCheckState(Qt::Unchecked);
    }
    if (checkable)
        updateText();
    else
        lineEdit()->setText(currentText());
}

QString TalCheckComboBox::separator() const
{
    return mSeparator;
}

void TalCheckComboBox::setSeparator(const QString &separator)
{
    mSeparator = separator;
    updateText();
}

Qt::CheckState TalCheckComboBox::itemCheckState(int index) const
{
    // An entry without a state, or an index out of range, gives an invalid value that converts to
    // 0, which is Qt::Unchecked.
    return Qt::CheckState(itemData(index, Qt::CheckStateRole).toInt());
}

void TalCheckComboBox::setItemCheckState(int index, Qt::CheckState state)
{
    if (mCheckable && index >= 0 && index < count())
        setItemData(index, state, Qt::CheckStateRole);
}

QStringList TalCheckComboBox::checkedItems(int role) const
{
    QStringList result;
    if (!mCheckable)
        return result;
    for (int row = 0; row < count(); ++row) {
        if (itemCheckState(row) == Qt::Checked)
            result << itemData(row, role).toString();
    }
    return result;
}

void TalCheckComboBox::setCheckedItems(const QStringList &items, int role)
{
    if (!mCheckable)
        return;
    // Going from A to B and C changes three entries but emits once, with B and C. Passing the same
    // texts in another order emits nothing, as both lists are in entry order.
    const QStringList before = checkedItems();
    mSettingChecks = true;
    for (int row = 0; row < count(); ++row)
        setItemCheckState(row, items.contains(itemData(row, role).toString()) ? Qt::Checked : Qt::Unchecked);
    mSettingChecks = false;
    const QStringList after = checkedItems();
    if (after != before)
        Q_EMIT checkedItemsChanged(after);
}

void TalCheckComboBox::uncheckAll()
{
    setCheckedItems({});
}

void TalCheckComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (mCheckable)
        updateText();
}

bool TalCheckComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        // The field is read-only: a click on it opens the list.
        showPopup();
        return true;
    }
    if (!mCheckable)
        return QComboBox::eventFilter(watched, event);
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view()->indexAt(mouse->position().toPoint());
        if (index.isValid())
            toggle(index);
        // Consumed even beside the entries, since a release that got through could close the list.
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            toggle(view()->currentIndex());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TalCheckComboBox::prepareRows(int first, int last)
{
    auto *items = qobject_cast<QStandardItemModel *>(model());
    if (!items || !mCheckable)
        return;
    mSettingChecks = true;
    for (int row = first; row <= last; ++row) {
        QStandardItem *item = items->item(row);
        // A row can be inserted before it holds an item.
        if (!item)
            continue;
        item->setCheckable(true);
        // A state that the entry was inserted with is kept.
        if (!item->data(Qt::CheckStateRole).isValid())
            item->setCheckState(Qt::Unchecked);
    }
    mSettingChecks = false;
    updateText();
}

void TalCheckComboBox::toggle(const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return;
    // A partially checked entry becomes checked, since only a fully checked one is unchecked.
    const bool checked = itemCheckState(index.row()) == Qt::Checked;
    setItemCheckState(index.row(), checked ? Qt::Unchecked : Qt::Checked);
}

void TalCheckComboBox::updateText()
{
    if (!mCheckable)
        return;
    // With A and C checked out of A, B and C, the default separator gives "A, C"; with none
    // checked the text is empty, which lets the placeholder show.
    const QString text = checkedItems().join(mSeparator);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

} // namespace Tamsel

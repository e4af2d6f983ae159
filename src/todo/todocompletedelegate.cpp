/*
 * Paints the percentage of a to-do as a progress bar and edits it with a slider. paint() and
 * sizeHint() build the same bar option, so the size asked for fits what is drawn. In an edit,
 * setEditorData() sets the slider and remembers its value, and setModelData() writes only if the
 * slider ends elsewhere.
 */
#include "todocompletedelegate.h"

#include "todocompleteslider.h"
#include "tododelegateedit_p.h"
#include "todoviewview.h"

#include <QApplication>
#include <QPainter>

TodoCompleteDelegate::TodoCompleteDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

TodoCompleteDelegate::~TodoCompleteDelegate() = default;

QStyleOptionProgressBar TodoCompleteDelegate::progressBarOption(const QStyleOptionViewItem &option,
                                                                const QModelIndex &index)
{
    QStyleOptionProgressBar bar;
    // Takes over only the part that all style options share, such as state and palette; what
    // belongs to the bar is set below.
    bar.QStyleOption::operator=(option);
    // Leaves one pixel free above and below: a cell 20 high gets a bar 18 high.
    bar.rect = option.rect.adjusted(0, 1, 0, -1);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = index.data(Qt::DisplayRole).toInt();
    bar.text = index.data(Qt::DisplayRole).toString() + QLatin1Char('%');
    bar.textAlignment = Qt::AlignCenter;
    bar.textVisible = true;
    // Styles take the direction of the bar from this flag.
    bar.state |= QStyle::State_Horizontal;
    return bar;
}

void TodoCompleteDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem filled = option;
    initStyleOption(&filled, index);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // Drawn before the returns below, so that an empty or edited cell still shows its background
    // and selection.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &filled, painter, option.widget);
    if (index.data(Qt::EditRole).toInt() <= 0)
        return;
    // Keeps the bar from being painted behind the open slider. With a parent of another type the
    // test is skipped and the bar is drawn.
    const auto *view = qobject_cast<const TodoViewView *>(parent());
    if (view && view->isEditing(index))
        return;
    const QStyleOptionProgressBar bar = progressBarOption(option, index);
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
}

QSize TodoCompleteDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyleOptionProgressBar bar = progressBarOption(option, index);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ProgressBar, &bar, QSize(), option.widget);
}

QWidget *TodoCompleteDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *slider = new TodoCompleteSlider(parent);
    // A slider ends at 99 by default, which would cut off a completed to-do's 100.
    slider->setRange(0, 100);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

void TodoCompleteDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *slider = qobject_cast<QSlider *>(editor);
    if (!slider)
        return;
    {
        // Opening the editor is no drag: no tooltip.
        const QSignalBlocker blocker(slider);
        slider->setValue(index.data(Qt::EditRole).toInt());
    }
    // The slider keeps its value within 0 to 100. A stored 120 shows as 100 and 100 is remembered,
    // so closing without a move leaves the 120 in place.
    TodoDelegateEdit::rememberOpened(editor, slider->value());
}

void TodoCompleteDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *slider = qobject_cast<QSlider *>(editor);
    if (!slider)
        return;
    TodoDelegateEdit::writeIfChanged(editor, model, index, slider->value());
}

void TodoCompleteDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

/*
 * Paints to-do cells, laying out rich text through one shared QTextDocument. Both paint and
 * sizeHint ask isRichText first and then call loadHtml, which fills the document from a cache of
 * sanitized HTML, or sanitizes the text and offers the result to the cache. Since the document
 * holds whichever cell was loaded last, both have to load their text and set a width before
 * measuring or drawing. The painter's pen carries the text colour from the selection state into
 * the document's palette.
 */
#include "todorichtextdelegate.h"

#include "saferichtext.h"
#include "todomodel.h"
#include "todoviewview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QTextDocument>

namespace {

// Images are already gone from the text; this keeps anything else that
// names a resource from being fetched.
class ResourcelessTextDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

TodoRichTextDelegate::TodoRichTextDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , mTextDoc(new ResourcelessTextDocument(this))
    , mSafeHtml(4 << 20)
{
}

TodoRichTextDelegate::~TodoRichTextDelegate() = default;

QTextDocument *TodoRichTextDelegate::document() const
{
    return mTextDoc;
}

bool TodoRichTextDelegate::isRichText(const QModelIndex &index) const
{
    return index.data(Aurex::TodoModel::RichTextFlagRole).toBool();
}

void TodoRichTextDelegate::loadHtml(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (const QString *cached = mSafeHtml.object(text)) {
        mTextDoc->setHtml(*cached);
        return;
    }
    const QString safe = Ferrin::SafeRichText::sanitized(text);
    // The document is filled from the local string before the insert, because the cache takes
    // ownership of the new QString and may delete it at once. The cost counts the characters of
    // both strings plus one, against a limit of 4 << 20, that is 4194304.
    mTextDoc->setHtml(safe);
    // A text larger than the whole cache is refused by it, and kept nowhere.
    mSafeHtml.insert(text, new QString(safe), text.size() + safe.size() + 1);
}

void TodoRichTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isRichText(index)) {
        QStyleOptionViewItem plain = option;
        plain.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // Taken while opt.text is still set, as the style may place the rectangle by the text. The
    // text is cleared afterwards so that the style does not draw it beneath the document.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);

    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Active
                                                                            : QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(QPen(opt.palette.brush(group, selected ? QPalette::HighlightedText : QPalette::Text), 1));

    const auto *view = qobject_cast<const TodoViewView *>(parent());
    if (view && view->isEditing(index)) {
        // The frame takes the normal text colour even in a selected row, and restore() brings back
        // the pen set above, which the document's palette reads further down.
        painter->save();
        painter->setPen(QPen(opt.palette.brush(group, QPalette::Text), 1));
        painter->drawRect(textRect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    loadHtml(index);
    mTextDoc->setTextWidth(textRect.width());
    painter->save();
    painter->translate(textRect.topLeft());
    const QRect clip(QPoint(0, 0), textRect.size());
    painter->setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = opt.palette;
    context.palette.setBrush(QPalette::Text, painter->pen().brush());
    mTextDoc->documentLayout()->draw(painter, context);
    painter->restore();
}

QSize TodoRichTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (isRichText(index)) {
        loadHtml(index);
        // Measured unwrapped, not at the width of the cell painted last.
        mTextDoc->setTextWidth(-1);
        const QSize docSize = mTextDoc->size().toSize();
        size = size.expandedTo(docSize);
    }
    const int lineHeight = QFontMetrics(option.font).height();
    // With a line height of 16, a document 80 high is cut to 32; a check box 36 high would raise
    // that to 36.
    if (size.height() > 2 * lineHeight)
        size.setHeight(2 * lineHeight);
    QStyleOptionButton checkBox;
    const int checkHeight = QApplication::style()->sizeFromContents(QStyle::CT_CheckBox, &checkBox, QSize()).height();
    size.setHeight(qMax(size.height(), checkHeight));
    return size;
}

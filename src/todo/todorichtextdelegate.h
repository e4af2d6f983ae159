#pragma once

#include <QCache>
#include <QStyledItemDelegate>

class QTextDocument;

// Draws summaries and descriptions that are rich text as such, at most two
// lines high; plain texts are drawn as the base delegate draws them. The
// HTML comes from other people's calendars: it is stripped of images and
// other resource references and laid out by a document that loads nothing,
// so no file or address named in it is ever read.
class TodoRichTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TodoRichTextDelegate(QObject *parent);
    ~TodoRichTextDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The document that lays out rich cells (the last cell's text).
    QTextDocument *document() const;

private:
    bool isRichText(const QModelIndex &index) const;
    void loadHtml(const QModelIndex &index) const;

    QTextDocument *mTextDoc;
    // Safe HTML of the texts seen lately: painting must not parse each
    // summary twice on every repaint.
    mutable QCache<QString, QString> mSafeHtml;
};

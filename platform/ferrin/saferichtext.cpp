/*
 * Reduces HTML to a body fragment without images, or to its bare text, by letting Qt parse it into
 * a document. Both entry points parse with ResourcelessDocument, so nothing named by the markup is
 * loaded. sanitized then edits the parsed document, first the inline images and then the
 * background images of the frame tree, and cuts the body out of the HTML that Qt writes back.
 */
#include "saferichtext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace Ferrin::SafeRichText {

namespace {

// The empty answer replaces QTextDocument's own lookup, which would go on to the parent object and
// to local files.
class ResourcelessDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

template<typename Format> bool dropBackgroundImage(Format &format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl)) {
        return false;
    }
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

// Frames nest, and a table is a frame whose cells carry formats of their own, so the walk visits
// the frame, its cells and then its child frames.
void dropBackgroundImages(QTextFrame *frame)
{
    QTextFrameFormat format = frame->frameFormat();
    if (dropBackgroundImage(format)) {
        frame->setFrameFormat(format);
    }
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cellFormat = cell.format();
                if (dropBackgroundImage(cellFormat)) {
                    cell.setFormat(cellFormat);
                }
            }
        }
    }
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children) {
        dropBackgroundImages(child);
    }
}

void dropImages(QTextDocument &document)
{
    struct Span {
        int position;
        int length;
    };
    // Positions are collected first because removing text during the walk would disturb the block
    // and fragment iterators.
    std::vector<Span> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                images.push_back({fragment.position(), fragment.length()});
            }
        }
    }
    // Back to front, so the positions still to come stay right.
    std::reverse(images.begin(), images.end());
    for (const Span &span : images) {
        QTextCursor cursor(&document);
        cursor.setPosition(span.position);
        cursor.setPosition(span.position + span.length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

} // namespace

QString sanitized(const QString &html)
{
    ResourcelessDocument document;
    document.setHtml(html);
    dropImages(document);
    dropBackgroundImages(document.rootFrame());

    const QString full = document.toHtml();
    // The tag is searched without its closing bracket because it may carry attributes. In
    // "<body>Hi</body>" bodyStart is 5 and bodyEnd is 8, so two characters from position 6 are
    // kept.
    const qsizetype bodyTag = full.indexOf(QLatin1String("<body"));
    const qsizetype bodyStart = bodyTag < 0 ? -1 : full.indexOf(QLatin1Char('>'), bodyTag);
    const qsizetype bodyEnd = full.lastIndexOf(QLatin1String("</body>"));
    if (bodyStart < 0 || bodyEnd < bodyStart) {
        // Escaped, so that the fallback is valid HTML too, like the normal result.
        return document.toPlainText().toHtmlEscaped();
    }
    return full.mid(bodyStart + 1, bodyEnd - bodyStart - 1).trimmed();
}

QString toPlainText(const QString &html)
{
    ResourcelessDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace Ferrin::SafeRichText

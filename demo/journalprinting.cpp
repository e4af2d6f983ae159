/*
 * Builds a text document from one journal entry and sends it to a printer or a preview.
 * printJournal fills a local document first, then lets one QPrinter serve whichever dialog is
 * asked for. The document has to live until the dialog ends, because the preview paints from it on
 * request.
 */
#include "journalprinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QTextCursor>
#include <QTextDocument>

#include "incidenceformatter.h"
#include "saferichtext.h"
#include "talmodal.h"

namespace OrvaneDemo {

void fillJournalDocument(QTextDocument *document, const Chronex::Journal::Ptr &journal)
{
    document->clear();
    if (!journal) {
        return;
    }
    QTextCursor cursor(document);
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat heading = plain;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(16);
    if (!journal->summary().isEmpty()) {
        cursor.insertText(journal->summary(), heading);
        cursor.insertBlock();
    }
    // The same format object is reused smaller; the summary already inserted keeps its 16 points.
    heading.setFontPointSize(12);
    cursor.insertText(Ferrin::IncidenceFormatter::dateTimeToString(journal->dtStart(), journal->allDay(), false),
                      heading);
    cursor.insertBlock();
    cursor.insertBlock();
    // Leaves the bold heading format before insertHtml, which is given no format of its own.
    cursor.setCharFormat(plain);
    if (journal->descriptionIsRich()) {
        cursor.insertHtml(Ferrin::SafeRichText::sanitized(journal->description()));
    } else {
        cursor.insertText(journal->description(), plain);
    }
}

int printJournal(QWidget *parent, const Chronex::Journal::Ptr &journal, bool preview)
{
    if (!journal) {
        return -1;
    }
    QTextDocument document;
    fillJournalDocument(&document, journal);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(journal->summary());
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&document](QPrinter *target) { document.print(target); });
        return TalModal::execDialog(&dialog);
    }
    QPrintDialog dialog(&printer, parent);
    const int result = TalModal::execDialog(&dialog);
    // A cancelled dialog prints nothing, and its result goes back to the caller.
    if (result == QDialog::Accepted) {
        document.print(&printer);
    }
    return result;
}

} // namespace OrvaneDemo

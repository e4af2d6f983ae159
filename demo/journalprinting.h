#pragma once

#include "journal.h"

class QPrinter;
class QTextDocument;
class QWidget;

namespace OrvaneDemo {

// The page printed for a journal entry: its summary, date and description.
// A rich description is shown without anything it would load.
void fillJournalDocument(QTextDocument *document, const Chronex::Journal::Ptr &journal);

// What the journal view's Print and Print preview buttons ask of the host:
// Qt's print dialog, or its preview, through the modal seam. Returns the
// dialog's result (QDialog::Accepted when something was printed or
// previewed), or -1 for no journal.
int printJournal(QWidget *parent, const Chronex::Journal::Ptr &journal, bool preview);

} // namespace OrvaneDemo

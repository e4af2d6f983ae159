#pragma once

#include "journal.h"
#include "todo.h"

class QTextDocument;
class QWidget;

namespace OrvaneDemo {

// The page printed for a journal entry: its summary, date and description.
// A rich description is shown without anything it would load.
void fillJournalDocument(QTextDocument *document, const Chronex::Journal::Ptr &journal);

// The page printed for to-dos: for each its summary, its start and due
// dates where it has them, how far it is done, and its description.
void fillTodoDocument(QTextDocument *document, const Chronex::Todo::List &todos);

// What the journal view's Print and Print preview buttons ask of the host:
// Qt's print dialog, or its preview, through the modal seam. Returns the
// dialog's result (QDialog::Accepted when something was printed or
// previewed), or -1 for no journal.
int printJournal(QWidget *parent, const Chronex::Journal::Ptr &journal, bool preview);

// The same for the to-do view's Print and Print Preview: the to-dos it has
// selected. -1 for none.
int printTodos(QWidget *parent, const Chronex::Todo::List &todos, bool preview);

} // namespace OrvaneDemo

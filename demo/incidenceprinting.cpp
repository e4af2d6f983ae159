/*
 * Lays out journal entries and to-dos as a QTextDocument, then prints that document or shows it in
 * a preview. The fill functions clear the document and write to it through one cursor; the print
 * functions turn away empty input with -1, fill a local document and pass it to one shared dialog
 * routine. That routine runs its dialog to the end before it returns, so the local document
 * outlives the painting that refers to it.
 */
#include "incidenceprinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QTextCursor>
#include <QTextDocument>

#include "incidenceformatter.h"
#include "saferichtext.h"
#include "talmodal.h"

namespace OrvaneDemo {

namespace {

void insertDescription(QTextCursor &cursor, const Chronex::Incidence &incidence, const QTextCharFormat &plain)
{
    // insertHtml takes no format argument, so the cursor itself has to leave the heading format
    // first.
    cursor.setCharFormat(plain);
    if (incidence.descriptionIsRich()) {
        cursor.insertHtml(Ferrin::SafeRichText::sanitized(incidence.description()));
    } else {
        // A plain description goes in as text, so markup characters in it are printed as typed.
        cursor.insertText(incidence.description(), plain);
    }
}

int printDocument(QWidget *parent, const QTextDocument &document, const QString &name, bool preview)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        // The preview calls this when it needs pages, which can happen more than once, for
        // instance after a change of the page setup.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&document](QPrinter *target) { document.print(target); });
        return TalModal::execDialog(&dialog);
    }
    QPrintDialog dialog(&printer, parent);
    const int result = TalModal::execDialog(&dialog);
    if (result == QDialog::Accepted) {
        document.print(&printer);
    }
    return result;
}

} // namespace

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
    // Without a summary no empty heading line is left and the date comes first.
    if (!journal->summary().isEmpty()) {
        cursor.insertText(journal->summary(), heading);
        cursor.insertBlock();
    }
    heading.setFontPointSize(12);
    cursor.insertText(Ferrin::IncidenceFormatter::dateTimeToString(journal->dtStart(), journal->allDay(), false),
                      heading);
    cursor.insertBlock();
    cursor.insertBlock();
    insertDescription(cursor, *journal, plain);
}

void fillTodoDocument(QTextDocument *document, const Chronex::Todo::List &todos)
{
    document->clear();
    QTextCursor cursor(document);
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat heading = plain;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(14);
    bool first = true;
    for (const Chronex::Todo::Ptr &todo : todos) {
        if (!todo) {
            continue;
        }
        // A flag instead of an index, because null entries are skipped: for null, A, B the gap
        // comes only between A and B.
        if (!first) {
            cursor.insertBlock();
            cursor.insertBlock();
        }
        first = false;
        cursor.insertText(todo->summary(), heading);
        cursor.setCharFormat(plain);
        if (todo->hasStartDate()) {
            cursor.insertBlock();
            cursor.insertText(
                QStringLiteral("Start: %1")
                    .arg(Ferrin::IncidenceFormatter::dateTimeToString(todo->dtStart(), todo->allDay(), false)),
                plain);
        }
        if (todo->hasDueDate()) {
            cursor.insertBlock();
            cursor.insertText(QStringLiteral("Due: %1").arg(
                                  Ferrin::IncidenceFormatter::dateTimeToString(todo->dtDue(), todo->allDay(), false)),
                              plain);
        }
        cursor.insertBlock();
        cursor.insertText(todo->isCompleted() ? QStringLiteral("Completed")
                                              : QStringLiteral("%1% completed").arg(todo->percentComplete()),
                          plain);
        if (!todo->description().isEmpty()) {
            cursor.insertBlock();
            insertDescription(cursor, *todo, plain);
        }
    }
}

int printJournal(QWidget *parent, const Chronex::Journal::Ptr &journal, bool preview)
{
    if (!journal) {
        // -1 differs from both QDialog::Rejected (0) and QDialog::Accepted (1).
        return -1;
    }
    QTextDocument document;
    fillJournalDocument(&document, journal);
    return printDocument(parent, document, journal->summary(), preview);
}

int printTodos(QWidget *parent, const Chronex::Todo::List &given, bool preview)
{
    Chronex::Todo::List todos = given;
    // Null entries go before counting, so a list of one null and one to-do is named after that
    // to-do, and first() below is not null.
    todos.removeAll(Chronex::Todo::Ptr());
    if (todos.isEmpty()) {
        return -1;
    }
    QTextDocument document;
    fillTodoDocument(&document, todos);
    return printDocument(parent, document, todos.size() == 1 ? todos.first()->summary() : QStringLiteral("To-dos"),
                         preview);
}

} // namespace OrvaneDemo

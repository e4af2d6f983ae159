#include "journalframe.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "briscoutils.h"
#include "calendarutils.h"
#include "incidencechanger.h"
#include "incidenceformatter.h"
#include "journalfonts.h"
#include "safetextbrowser.h"
#include "tali18n.h"

namespace Orvane {

class JournalFramePrivate
{
public:
    Aurex::Item item;
    Aurex::CollectionCalendar::Ptr calendar;
    QDate date;
    Ferrin::SafeTextBrowser *browser = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *printPreviewButton = nullptr;
    Aurex::IncidenceChanger *changer = nullptr;
};

namespace {

QPushButton *makeButton(QWidget *parent, const char *objectName, const QString &text, const char *iconName,
                        const QString &toolTip, const QString &whatsThis)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(QIcon::fromTheme(QLatin1String(iconName)));
    button->setToolTip(toolTip);
    button->setWhatsThis(whatsThis);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

JournalFrame::JournalFrame(const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar, QWidget *parent)
    : QFrame(parent)
    , d(std::make_unique<JournalFramePrivate>())
{
    d->calendar = calendar;

    // The sheets go on before the children are made: a sheet set on a
    // frame that has children re-styles and re-polishes each of them.
    setFrameStyle(QFrame::Box);
    setStyleSheet(QStringLiteral("QFrame { border: 1px solid; border-radius: 7px; } "));

    auto *layout = new QVBoxLayout(this);
    d->browser = new Ferrin::SafeTextBrowser(this);
    d->browser->setFrameStyle(QFrame::NoFrame);
    d->browser->setStyleSheet(QStringLiteral("QFrame { border: 0px solid white } "));
    d->browser->setReadOnly(true);
    layout->addWidget(d->browser);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(0);
    layout->addLayout(buttons);

    d->editButton =
        makeButton(this, "editButton", tali18ndc("liborvane6", "@action:button", "&Edit"), "document-properties",
                   tali18ndc("liborvane6", "@info:tooltip", "Edit this journal entry"),
                   tali18ndc("liborvane6", "@info:whatsthis", "Opens an editor dialog for this journal entry"));
    d->deleteButton = makeButton(this, "deleteButton", tali18ndc("liborvane6", "@action:button", "&Delete"),
                                 "edit-delete", tali18ndc("liborvane6", "@info:tooltip", "Delete this journal entry"),
                                 tali18ndc("liborvane6", "@info:whatsthis", "Delete this journal entry"));
    d->printButton =
        makeButton(this, "printButton", tali18ndc("liborvane6", "@action:button", "&Print"), "document-print",
                   tali18ndc("liborvane6", "@info:tooltip", "Print this journal entry"),
                   tali18ndc("liborvane6", "@info:whatsthis", "Opens a print dialog for this journal entry"));
    d->printPreviewButton = makeButton(
        this, "printButton", tali18ndc("liborvane6", "@action:button", "Print preview"), "document-print-preview",
        tali18ndc("liborvane6", "@info:tooltip", "Print preview this journal entry"),
        tali18ndc("liborvane6", "@info:whatsthis", "Opens a print preview of this journal entry"));
    buttons->addWidget(d->editButton);
    buttons->addWidget(d->deleteButton);
    buttons->addWidget(d->printButton);
    buttons->addWidget(d->printPreviewButton);

    connect(d->editButton, &QPushButton::clicked, this, &JournalFrame::editItem);
    // Deleting starts on press, before the button is released.
    connect(d->deleteButton, &QPushButton::pressed, this, &JournalFrame::deleteItem);
    connect(d->printButton, &QPushButton::clicked, this, &JournalFrame::printJournal);
    connect(d->printPreviewButton, &QPushButton::clicked, this, &JournalFrame::printPreviewJournal);

    d->browser->viewport()->installEventFilter(this);
    readJournal(item);
}

JournalFrame::~JournalFrame() = default;

void JournalFrame::setJournal(const Aurex::Item &item)
{
    if (Brisco::hasJournal(item)) {
        readJournal(item);
    }
}

Aurex::Item JournalFrame::journal() const
{
    return d->item;
}

Aurex::CollectionCalendar::Ptr JournalFrame::calendar() const
{
    return d->calendar;
}

QDate JournalFrame::date() const
{
    return d->date;
}

Aurex::IncidenceChanger *JournalFrame::incidenceChanger() const
{
    return d->changer;
}

void JournalFrame::setDate(const QDate &date)
{
    d->date = date;
}

void JournalFrame::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    d->changer = changer;
}

void JournalFrame::readJournal(const Aurex::Item &item)
{
    const QFont base = QApplication::font();
    const qreal dpi = logicalDpiY();

    d->item = item;
    const Chronex::Journal::Ptr journal = Aurex::CalendarUtils::journal(item);

    d->browser->clear();
    // A browser that has not been shown yet lays its page out at the size
    // it gets when shown (its pending resize does that), so laying the page
    // out now, at the size a new widget starts with, would be done in vain.
    if (d->browser->testAttribute(Qt::WA_PendingResizeEvent)) {
        d->browser->document()->setPageSize(QSizeF(0, 0));
    }
    QTextCursor cursor(d->browser->document());
    cursor.movePosition(QTextCursor::Start);
    const QTextCharFormat plain = cursor.charFormat();

    // One edit: the document is laid out once, not after every insert.
    cursor.beginEditBlock();
    if (journal) {
        if (!journal->summary().isEmpty()) {
            cursor.insertText(journal->summary(), JournalFonts::headingFormat(base, 4, dpi));
            cursor.insertBlock();
        }
        cursor.insertText(Ferrin::IncidenceFormatter::dateTimeToString(journal->dtStart(), journal->allDay(), true),
                          JournalFonts::headingFormat(base, 1, dpi));
        cursor.insertBlock();
        cursor.insertBlock();

        cursor.setBlockCharFormat(plain);
        cursor.setCharFormat(plain);
        // The browser loads nothing a rich description names (see
        // SafeTextBrowser), so its markup is only shown, never followed.
        if (journal->descriptionIsRich()) {
            cursor.insertHtml(journal->description());
        } else {
            cursor.insertText(journal->description(), plain);
        }
    }
    cursor.endEditBlock();

    cursor.movePosition(QTextCursor::Start);
    d->browser->setTextCursor(cursor);
    d->browser->ensureCursorVisible();

    if (d->calendar) {
        d->editButton->setEnabled(d->calendar->hasRight(Aurex::Collection::CanChangeItem));
        d->deleteButton->setEnabled(d->calendar->hasRight(Aurex::Collection::CanDeleteItem));
    }
}

// Each action copies what it sends: the host may delete the frame while
// handling the signal.
void JournalFrame::editItem()
{
    const Aurex::Item item = d->item;
    if (Brisco::hasJournal(item)) {
        Q_EMIT editIncidence(item);
    }
}

void JournalFrame::deleteItem()
{
    const Aurex::Item item = d->item;
    if (Brisco::hasJournal(item)) {
        Q_EMIT deleteIncidence(item);
    }
}

void JournalFrame::printJournal()
{
    const Chronex::Journal::Ptr journal = Aurex::CalendarUtils::journal(d->item);
    Q_EMIT printJournalSignal(journal, false);
}

void JournalFrame::printPreviewJournal()
{
    const Chronex::Journal::Ptr journal = Aurex::CalendarUtils::journal(d->item);
    Q_EMIT printJournalSignal(journal, true);
}

bool JournalFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->browser->viewport() || !d->item.isValid()) {
        return QFrame::eventFilter(watched, event);
    }
    // Copied first, and nothing of the frame is touched after emitting:
    // the host may delete the frame while handling the signal. The event
    // always goes on to the browser.
    const Aurex::Item item = d->item;
    const QDate date = d->date;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Q_EMIT incidenceSelected(item, date);
        break;
    case QEvent::MouseButtonDblClick:
        Q_EMIT editIncidence(item);
        break;
    default:
        break;
    }
    return false;
}

} // namespace Orvane

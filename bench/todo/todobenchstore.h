/*
 * Fills a temporary folder with generated calendar files, opens that folder as a store and stacks
 * an entity tree model and an incidence changer on top. The constructor does all the setup, so a
 * benchmark gets a loaded store to drive. After an edit, settle() runs the event loop until
 * neither the store nor the changer has anything outstanding.
 */
#pragma once

// A store for the to-do benchmarks: count to-dos in sub-to-do chains of
// five, perCalendar to a calendar file, written before the store opens
// them (storing them one by one would take minutes).

#include "entitytreemodel.h"
#include "folderstore.h"
#include "icalformat.h"
#include "incidencechanger.h"
#include "todo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

struct Store {
    // Members are destroyed in reverse order: the changer and the model go before the store they
    // were built on, and the folder is removed last.
    QTemporaryDir dir;
    std::unique_ptr<Aurex::FolderStore> store;
    std::unique_ptr<Aurex::EntityTreeModel> model;
    std::unique_ptr<Aurex::IncidenceChanger> changer;

    Store(int count, int perCalendar)
    {
        for (int first = 0; first < count; first += perCalendar) {
            Chronex::Incidence::List todos;
            for (int i = first; i < std::min(count, first + perCalendar); ++i) {
                auto todo = Chronex::Todo::Ptr::create();
                todo->setUid(QStringLiteral("T%1").arg(i));
                todo->setSummary(QStringLiteral("T%1 task").arg(i));
                // T0 starts a chain, T1 to T4 each hang below the one before, and T5 starts the
                // next. A perCalendar that is a multiple of five keeps each chain within one file.
                if (i % 5 != 0)
                    todo->setRelatedTo(QStringLiteral("T%1").arg(i - 1));
                todo->setPriority(i % 10);
                todo->setDtDue(QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(9, 0)));
                todos << todo;
            }
            QFile file(dir.path() + QStringLiteral("/Tasks%1.ics").arg(first, 6, 10, QLatin1Char('0')));
            if (file.open(QIODevice::WriteOnly)) {
                Chronex::ICalFormat format;
                file.write(format.toString(todos).toUtf8());
            }
        }
        store.reset(Aurex::FolderStore::open(dir.path()));
        model = std::make_unique<Aurex::EntityTreeModel>(store.get());
        changer = std::make_unique<Aurex::IncidenceChanger>(model.get());
    }

    void settle() const
    {
        do {
            QCoreApplication::processEvents();
        } while (store->hasPendingNotifications() || changer->hasPendingResults());
    }
};

} // namespace

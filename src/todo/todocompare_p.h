// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include "todo.h"

#include <QString>
#include <QStringList>

// The three-way comparisons behind the to-do sort rules: -1 less, 0 equal,
// 1 greater. A null to-do compares equal to anything.
namespace TodoCompare {

// Dated before undated; earlier before later.
int due(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right);
int start(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right);
int completedDate(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right);
// Smaller number first; 0 (unspecified) is the smallest.
int priority(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right);
// By percentage (equal ones give 1, so neither is less); among completed
// to-dos the one completed later comes first.
int completion(int leftPercent, int rightPercent, const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right);

// The priority number a label of the priority choices stands for, as text
// ("0" to "9"); a label that is no priority word passes unchanged.
QString priorityFilterKey(const QString &label);

} // namespace TodoCompare

#pragma once

#include <QString>

// The arithmetic of the multi-agenda view that needs no widget.
namespace Orvane::MultiAgendaRules {

// Every custom column is a whole agenda view; a settings value or a dialog
// asking for more gets this many.
constexpr int MaxCustomColumns = 32;

// The number of custom columns to build for a requested one: none for a
// negative request, at most MaxCustomColumns.
int boundedColumnCount(int requested);

// The settings group that keeps the check states of custom column i.
QString subViewGroupName(const QString &groupName, int column);

} // namespace Orvane::MultiAgendaRules

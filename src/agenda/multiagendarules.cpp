/*
 * Limits column counts, so -3 gives 0 and 50 gives 32, and builds names like "Agenda_subView_1".
 */
#include "multiagendarules.h"

#include <algorithm>

namespace Orvane::MultiAgendaRules {

int boundedColumnCount(int requested)
{
    return std::clamp(requested, 0, MaxCustomColumns);
}

QString subViewGroupName(const QString &groupName, int column)
{
    return groupName + QLatin1String("_subView_") + QString::number(column);
}

} // namespace Orvane::MultiAgendaRules

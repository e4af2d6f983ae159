#pragma once

#include <QLoggingCategory>

// The library's one logging category. Debug output is off unless enabled by
// the logging rules ("orvane.views.debug=true"); information, warnings and
// critical messages are on.
Q_DECLARE_LOGGING_CATEGORY(calendarViewLog)

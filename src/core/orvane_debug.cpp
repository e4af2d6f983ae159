/*
 * Defines the library's logging category, with debug messages off by default.
 */
#include "orvane_debug.h"

Q_LOGGING_CATEGORY(calendarViewLog, "orvane.views", QtInfoMsg)

/*
 * Defines the library's log category, with debug messages off by default.
 */
#include "aurexdebug.h"

Q_LOGGING_CATEGORY(aurexLog, "orvane.aurex", QtInfoMsg)

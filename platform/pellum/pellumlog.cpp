/*
 * Defines the log category; its debug messages are off by default.
 */
#include "pellumlog.h"

Q_LOGGING_CATEGORY(PELLUM_LOG, "orvane.pellum", QtInfoMsg)

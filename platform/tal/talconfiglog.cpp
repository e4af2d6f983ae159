/*
 * Defines the "tal.config" logging category, whose debug messages are off by default.
 */
#include "talconfiglog.h"

Q_LOGGING_CATEGORY(talConfigLog, "tal.config", QtInfoMsg)

#pragma once

#include <QLoggingCategory>

// Warnings of the settings layer (lines that do not parse, files that
// cannot be written, values that do not parse as their type).
Q_DECLARE_LOGGING_CATEGORY(talConfigLog)

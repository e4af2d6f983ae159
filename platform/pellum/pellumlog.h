#pragma once

#include <QLoggingCategory>

// Messages of the contacts layer ("orvane.pellum").
Q_DECLARE_LOGGING_CATEGORY(PELLUM_LOG)

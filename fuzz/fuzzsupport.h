#pragma once

// Shared by the fuzz targets and their replay driver.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// Makes, once, what the parsers expect of the process: an application
// object, a pinned time zone and locale, and no log output (a run prints
// thousands of warnings about the broken input it is fed).
void prepare();

// Ends the run when a property fails; the message names the property and
// shows the text that broke it. libFuzzer saves the input.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace FuzzSupport

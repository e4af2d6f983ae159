// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: how a changed component keeps what
// the object model does not hold, private to this folder.

#include <QByteArray>

namespace Chronex {
namespace ICalText {

// A component read from a file, changed in memory and written again.
//
// source is its text as read; asRead is what the writer makes of the
// incidence as read (the source read again and written), current what it
// makes of it now. Whatever the writer gives alike in asRead and current
// the model did not change, so it is taken from the source as it stood:
// every line of a property name whose written lines did not change, every
// nested component (alarms, unknown ones) whose written text did not change
// and everything the writer never writes at all. A property the model did
// change is written anew, with the parameters of its line in the source
// that the writer does not write (a LANGUAGE, an X- parameter) put back.
// The order of the source is kept; what is new follows it.
//
// Returns the source unchanged, byte for byte, when nothing differs but the
// DTSTAMP; null when a text is not one component.
QByteArray mergeComponent(const QByteArray &source, const QByteArray &asRead, const QByteArray &current);

// The TZIDs a text's property lines name.
QList<QByteArray> tzidsUsed(const QByteArray &text);

} // namespace ICalText
} // namespace Chronex

#pragma once

#include <QByteArray>

#include "addressee.h"

namespace Pellum {

// Reads contacts from vCard text (versions 2.1, 3.0 and 4.0): the formatted
// name (FN), the structured name (N) and the e-mail addresses (EMAIL, the
// preferred one first). Other properties are skipped.
class VCardConverter
{
public:
    // Every card of data, in order. Broken input is read as far as it
    // makes sense, each problem logged as a warning: a line without ':' is
    // skipped, text outside cards is ignored, a card left open (by the end
    // of the data or by the next BEGIN) is kept, an unknown character set
    // is read as UTF-8 and text that is not UTF-8 as Latin-1.
    static Addressee::List parseVCards(const QByteArray &data);
};

} // namespace Pellum

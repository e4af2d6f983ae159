// vCard text, as dropped on agenda items: parsed without harm, and every
// card gives its names and addresses.

#include "fuzzsupport.h"

#include "addressee.h"
#include "vcardconverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const Pellum::Addressee::List cards = Pellum::VCardConverter::parseVCards(FuzzSupport::bytes(data, size));
    qsizetype total = 0;
    for (const Pellum::Addressee &card : cards) {
        total += card.formattedName().size() + card.realName().size() + card.fullEmail().size();
        for (const QString &email : card.emails())
            total += email.size();
    }
    return total < 0 ? 1 : 0;
}

#pragma once

#include <QStringList>

#include "addressee.h"

class QMimeData;

namespace Pellum {

// Contacts in drag and drop data: vCard text under "text/vcard",
// "text/directory" or "text/x-vcard".
class VCardDrag
{
public:
    static QStringList mimeTypes();

    // The data offers vCard text.
    static bool canDecode(const QMimeData *data);

    // The contacts of the first vCard format the data offers; false when
    // there are none.
    static bool fromMimeData(const QMimeData *data, Addressee::List &contacts);
};

} // namespace Pellum

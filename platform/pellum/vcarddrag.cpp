/*
 * Recognises vCard text in drag data by its MIME type and hands the bytes to VCardConverter.
 * mimeTypes() sets both what is accepted and the order of preference.
 */
#include "vcarddrag.h"

#include <QMimeData>

#include "vcardconverter.h"

namespace Pellum {

QStringList VCardDrag::mimeTypes()
{
    return {QStringLiteral("text/vcard"), QStringLiteral("text/directory"), QStringLiteral("text/x-vcard")};
}

bool VCardDrag::canDecode(const QMimeData *data)
{
    if (!data) {
        return false;
    }
    const QStringList types = mimeTypes();
    return std::any_of(types.begin(), types.end(), [data](const QString &type) { return data->hasFormat(type); });
}

bool VCardDrag::fromMimeData(const QMimeData *data, Addressee::List &contacts)
{
    // Cleared before any return, so the caller's old entries are gone even when the result is
    // false.
    contacts.clear();
    if (!data) {
        return false;
    }
    for (const QString &type : mimeTypes()) {
        if (data->hasFormat(type)) {
            contacts = VCardConverter::parseVCards(data->data(type));
            break;
        }
    }
    return !contacts.isEmpty();
}

} // namespace Pellum

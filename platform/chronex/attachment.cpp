/*
 * Holds an attachment as either a link or inline bytes: setting one form clears the other, while
 * the MIME type and label stay.
 */
#include "attachment.h"

namespace Chronex {

Attachment::Attachment(const QString &uri, const QString &mimeType)
    : mUri(uri)
    , mMimeType(mimeType)
{
}

Attachment Attachment::fromData(const QByteArray &data, const QString &mimeType)
{
    Attachment a;
    a.mData = data;
    a.mMimeType = mimeType;
    return a;
}

void Attachment::setUri(const QString &uri)
{
    mUri = uri;
    // Bytes left here would still count in operator==.
    mData.clear();
}

void Attachment::setDecodedData(const QByteArray &data)
{
    mData = data;
    mUri.clear();
}

bool Attachment::operator==(const Attachment &other) const
{
    return mUri == other.mUri && mData == other.mData && mMimeType == other.mMimeType && mLabel == other.mLabel;
}

} // namespace Chronex

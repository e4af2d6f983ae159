#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Chronex {

// A file attached to an incidence: either a link (an URI) or inline data.
class Attachment
{
public:
    using List = QList<Attachment>;

    Attachment() = default;
    // A link with an optional MIME type.
    explicit Attachment(const QString &uri, const QString &mimeType = QString());
    // Inline data (the decoded bytes).
    static Attachment fromData(const QByteArray &data, const QString &mimeType = QString());

    bool isEmpty() const { return mUri.isEmpty() && mData.isEmpty(); }
    bool isUri() const { return !mUri.isEmpty(); }
    bool isBinary() const { return mUri.isEmpty() && !mData.isEmpty(); }

    QString uri() const { return mUri; }
    void setUri(const QString &uri);
    QByteArray decodedData() const { return mData; }
    void setDecodedData(const QByteArray &data);
    QString mimeType() const { return mMimeType; }
    void setMimeType(const QString &mimeType) { mMimeType = mimeType; }
    QString label() const { return mLabel; }
    void setLabel(const QString &label) { mLabel = label; }

    bool operator==(const Attachment &other) const;
    bool operator!=(const Attachment &other) const { return !(*this == other); }

private:
    QString mUri;
    QByteArray mData;
    QString mMimeType;
    QString mLabel;
};

} // namespace Chronex

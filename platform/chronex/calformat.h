#pragma once

#include <QString>

namespace Chronex {

// Common ground of calendar text formats: unique ids and the last error.
class CalFormat
{
public:
    virtual ~CalFormat();

    // A new globally unique id for an incidence.
    static QString createUniqueId();

    // Empty after a call that succeeded.
    QString errorString() const { return mError; }
    // The 1-based line of the text at fault, 0 when unknown.
    int errorLine() const { return mErrorLine; }

protected:
    void clearError();
    void setError(const QString &message, int line = 0);

private:
    QString mError;
    int mErrorLine = 0;
};

} // namespace Chronex

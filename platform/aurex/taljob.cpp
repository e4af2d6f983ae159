/*
 * Keeps a job's error state and its one-time report; a subclass does the work, sets any error and
 * then calls emitResult().
 */
#include "taljob.h"

TalJob::TalJob(QObject *parent)
    : QObject(parent)
{
}

TalJob::~TalJob() = default;

int TalJob::error() const
{
    return mError;
}

QString TalJob::errorText() const
{
    return mErrorText;
}

QString TalJob::errorString() const
{
    if (!mErrorText.isEmpty())
        return mErrorText;
    if (mError != NoError)
        return QStringLiteral("Unknown error %1").arg(mError);
    return {};
}

bool TalJob::isAutoDelete() const
{
    return mAutoDelete;
}

void TalJob::setAutoDelete(bool autoDelete)
{
    mAutoDelete = autoDelete;
}

bool TalJob::isFinished() const
{
    return mFinished;
}

void TalJob::setError(int error)
{
    mError = error;
}

void TalJob::setErrorText(const QString &text)
{
    mErrorText = text;
}

void TalJob::emitResult()
{
    if (mFinished)
        return;
    // Set before the signal, so slots see a finished job and a nested call emits nothing.
    mFinished = true;
    Q_EMIT result(this);
    // Read after the signal, so a slot can still switch auto-delete off.
    if (mAutoDelete)
        deleteLater();
}

#include "taljob.h"

TalJob::TalJob(QObject *parent)
    : QObject(parent)
{
}

TalJob::~TalJob() = default;

int TalJob::error() const
{
    return m_error;
}

QString TalJob::errorText() const
{
    return m_errorText;
}

QString TalJob::errorString() const
{
    if (!m_errorText.isEmpty())
        return m_errorText;
    if (m_error != NoError)
        return QStringLiteral("Unknown error %1").arg(m_error);
    return {};
}

bool TalJob::isAutoDelete() const
{
    return m_autoDelete;
}

void TalJob::setAutoDelete(bool autoDelete)
{
    m_autoDelete = autoDelete;
}

bool TalJob::isFinished() const
{
    return m_finished;
}

void TalJob::setError(int error)
{
    m_error = error;
}

void TalJob::setErrorText(const QString &text)
{
    m_errorText = text;
}

void TalJob::emitResult()
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT result(this);
    if (m_autoDelete)
        deleteLater();
}

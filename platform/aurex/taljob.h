#pragma once

#include <QObject>
#include <QString>

// An asynchronous task that reports once, through result(), whether it
// succeeded. The job deletes itself after reporting unless told otherwise.
// (Kept with the storage client, whose jobs are the only ones so far.)
class TalJob : public QObject
{
    Q_OBJECT
public:
    enum {
        NoError = 0,
        UserDefinedError = 100,
    };

    explicit TalJob(QObject *parent = nullptr);
    ~TalJob() override;

    // Starts the work; it finishes on a later turn of the event loop.
    virtual void start() = 0;

    int error() const;
    QString errorText() const;
    // The error text, or a generic one for an error without text.
    QString errorString() const;

    bool isAutoDelete() const;
    void setAutoDelete(bool autoDelete);
    bool isFinished() const;

Q_SIGNALS:
    void result(TalJob *job);

protected:
    void setError(int error);
    void setErrorText(const QString &text);
    // Emits result() once and, with auto-delete, schedules the deletion.
    void emitResult();

private:
    int mError = NoError;
    QString mErrorText;
    bool mAutoDelete = true;
    bool mFinished = false;
};

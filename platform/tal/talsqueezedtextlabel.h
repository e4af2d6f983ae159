#pragma once

#include <QLabel>

// A plain-text label that shortens each line of its text with "…" when it
// is narrower than the text, showing the whole text as its tool tip then
// (unless the caller gave it a tool tip of its own). Its size hint asks for
// the whole text; it can shrink to nothing.
class TalSqueezedTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TalSqueezedTextLabel(QWidget *parent = nullptr);
    explicit TalSqueezedTextLabel(const QString &text, QWidget *parent = nullptr);

    QString fullText() const;
    // Whether the text shown is shortened.
    bool isSqueezed() const;

    // Where the text is shortened; Qt::ElideMiddle at first.
    void setTextElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode textElideMode() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void squeeze();
    int availableWidth() const;

    QString mFullText;
    Qt::TextElideMode mElideMode = Qt::ElideMiddle;
    bool mSqueezed = false;
    QString mToolTipSet;
};

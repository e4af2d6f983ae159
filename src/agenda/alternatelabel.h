#pragma once

#include <QLabel>

namespace Orvane {

// A day label of the agenda header with a short, a long and an extensive
// text; it shows the widest that fits unless a kind is fixed.
class AlternateLabel : public QLabel
{
    Q_OBJECT
public:
    // Text kinds, for widestFittingTextKind() and useTextKind().
    enum TextKind {
        ShortText = 0,
        LongText = 1,
        ExtensiveText = 2,
    };

    // An empty extensiveLabel is replaced by longLabel.
    AlternateLabel(const QString &shortLabel, const QString &longLabel, const QString &extensiveLabel,
                   QWidget *parent = nullptr);
    ~AlternateLabel() override;

    // The widest kind whose text fits the current width.
    int widestFittingTextKind() const;
    // Fixes the label to a kind; other values do nothing.
    void useTextKind(int kind);
    // indent(), or half the width of "x" when there is none.
    int textIndent() const;
    // Shows the widest text that fits, unless a kind is fixed.
    void fitTextToWidth();
    // New texts, as a new label gets them: no kind fixed any more.
    void setTexts(const QString &shortLabel, const QString &longLabel, const QString &extensiveLabel);

public Q_SLOTS:
    void useShortText();
    void useLongText();
    void useExtensiveText();
    // No kind fixed any more: choose by width again.
    void useDefaultText();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int textWidth(const QString &text) const;

    bool mTextKindFixed = false;
    QString mShortText;
    QString mLongText;
    QString mExtensiveText;
};

} // namespace Orvane

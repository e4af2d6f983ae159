#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

namespace CalendarDecoration {
class Element;
}

namespace Orvane {

// Shows one decoration element in the agenda header: its picture, or the
// longest of its texts that fits, with a link when it has a URL. The label
// owns the element.
class DecorationLabel : public QLabel
{
    Q_OBJECT
public:
    // Takes the element over: it becomes the label's child, whoever its
    // parent was, and is deleted with the label.
    explicit DecorationLabel(CalendarDecoration::Element *element, QWidget *parent = nullptr);
    DecorationLabel(const QString &shortText, const QString &longText, const QString &extensiveText,
                    const QPixmap &pixmap, const QUrl &url, QWidget *parent = nullptr);
    ~DecorationLabel() override;

    // Show that form; allowAutomatic keeps choosing by size afterwards.
    void useShortText(bool allowAutomatic = false);
    void useLongText(bool allowAutomatic = false);
    void useExtensiveText(bool allowAutomatic = false);
    void usePixmap(bool allowAutomatic = false);
    // Choose by size again.
    void useDefaultText();

    // The picture if there is one, else the widest text that fits.
    void fitContentsToWidth();

public Q_SLOTS:
    void slotSetExtensiveText(const QString &text);
    void slotSetLongText(const QString &text);
    void slotSetPixmap(const QPixmap &pixmap);
    void slotSetShortText(const QString &text);
    // The same as slotSetLongText.
    void slotSetText(const QString &text);
    void slotSetUrl(const QUrl &url);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool fits(const QString &text) const;

    bool mAutomatic = true;
    QPointer<CalendarDecoration::Element> mElement;
    QString mShortText;
    QString mLongText;
    QString mExtensiveText;
    QPixmap mPixmap;
    QUrl mUrl;
};

} // namespace Orvane

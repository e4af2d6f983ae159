#pragma once

#include "orvane_views_export.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QVariant>

class QWidget;

// What decoration plug-ins put beside the days and weeks of the agenda's
// header: texts, pictures and links.
namespace CalendarDecoration {

class DecorationFactory;

// One piece of decoration. Made without a parent by a plug-in; the label
// that shows it takes it over (it becomes the label's child) and deletes
// it. A plug-in's element emits the gotNew... signals when its content
// changes, and the label follows.
class ORVANE_VIEWS_EXPORT Element : public QObject
{
    Q_OBJECT
public:
    using List = QList<Element *>;

    explicit Element(const QString &id);
    ~Element() override;

    virtual QString id() const;
    virtual QString elementInfo() const;
    virtual QString shortText() const;
    virtual QString longText() const;
    virtual QString extensiveText() const;
    // A picture for a label of the given size; null when there is none.
    virtual QPixmap newPixmap(const QSize &size);
    virtual QUrl url() const;

Q_SIGNALS:
    void gotNewPixmap(const QPixmap &pixmap);
    void gotNewShortText(const QString &text);
    void gotNewLongText(const QString &text);
    void gotNewExtensiveText(const QString &text);
    void gotNewUrl(const QUrl &url);

protected:
    QString mId;
};

// An element that holds what it is given. Its setters only store, and it
// offers no picture through newPixmap(): the stored one is pixmap()'s.
class ORVANE_VIEWS_EXPORT StoredElement : public Element
{
    Q_OBJECT
public:
    explicit StoredElement(const QString &id);
    StoredElement(const QString &id, const QString &shortText);
    StoredElement(const QString &id, const QString &shortText, const QString &longText);
    StoredElement(const QString &id, const QString &shortText, const QString &longText, const QString &extensiveText);
    StoredElement(const QString &id, const QPixmap &pixmap);

    QString shortText() const override;
    QString longText() const override;
    QString extensiveText() const override;
    QUrl url() const override;

    virtual void setShortText(const QString &text);
    virtual void setLongText(const QString &text);
    virtual void setExtensiveText(const QString &text);
    virtual void setPixmap(const QPixmap &pixmap);
    virtual QPixmap pixmap() const;
    virtual void setUrl(const QUrl &url);

protected:
    QString mShortText;
    QString mLongText;
    QString mExtensiveText;
    QPixmap mPixmap;
    QUrl mUrl;
};

// The base of a decoration plug-in's objects. The elements of a day, week,
// month or year are made once per period by the create... operations and
// cached under the period's first day; the caches do not own them.
class ORVANE_VIEWS_EXPORT Decoration : public QObject
{
    Q_OBJECT
public:
    using List = QList<Decoration *>;
    // The interface of a plug-in's root object (decorationfactory.h).
    using Factory = DecorationFactory;

    // args: what the plug-in loader passes; not used.
    explicit Decoration(QObject *parent = nullptr, const QVariantList &args = {});
    ~Decoration() override;

    // An invalid date has no elements; the plug-in is not asked.
    virtual Element::List dayElements(const QDate &date);
    virtual Element::List weekElements(const QDate &date);
    virtual Element::List monthElements(const QDate &date);
    virtual Element::List yearElements(const QDate &date);

    // Shows the plug-in's settings; the base does nothing.
    virtual void configure(QWidget *parent);

    // What the decoration shows, in a sentence, for lists of plug-ins.
    virtual QString info() const = 0;

    // Store a list under the period of date, replacing what was there.
    Element::List registerDayElements(const Element::List &elements, const QDate &date);
    Element::List registerWeekElements(const Element::List &elements, const QDate &date);
    Element::List registerMonthElements(const Element::List &elements, const QDate &date);
    Element::List registerYearElements(const Element::List &elements, const QDate &date);

    // The Monday of date's week, the first of its month, 1 January.
    static QDate weekDate(QDate date);
    static QDate monthDate(QDate date);
    static QDate yearDate(QDate date);

protected:
    // Each receives its period's first day; the base makes nothing.
    virtual Element::List createDayElements(const QDate &date);
    virtual Element::List createWeekElements(const QDate &date);
    virtual Element::List createMonthElements(const QDate &date);
    virtual Element::List createYearElements(const QDate &date);

private:
    QMap<QDate, Element::List> mDayElements;
    QMap<QDate, Element::List> mWeekElements;
    QMap<QDate, Element::List> mMonthElements;
    QMap<QDate, Element::List> mYearElements;
};

} // namespace CalendarDecoration

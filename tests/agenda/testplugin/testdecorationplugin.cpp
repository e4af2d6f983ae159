// A decoration plug-in for the tests: one element per day (none on the
// first of a month) and one per week. Its elements are deliberately
// children of the decoration, which is deleted while labels still show
// them. info() tells how many decorations the factory made so far;
// configure() gives every element made so far the extensive text "new".
#include <QObject>
#include <QPointer>

#include "calendardecoration.h"
#include "decorationfactory.h"

namespace {

int decorationsMade = 0;

class TestDecoration : public CalendarDecoration::Decoration
{
    Q_OBJECT
public:
    using Decoration::Decoration;

    QString info() const override { return QStringLiteral("test decoration %1").arg(decorationsMade); }

    void configure(QWidget *) override
    {
        for (const auto &element : std::as_const(mMade)) {
            if (element) {
                Q_EMIT element->gotNewExtensiveText(QStringLiteral("new"));
            }
        }
    }

protected:
    CalendarDecoration::Element::List createDayElements(const QDate &date) override
    {
        if (date.day() == 1) {
            return {};
        }
        auto *element = new CalendarDecoration::StoredElement(QStringLiteral("day"), QString::number(date.day()),
                                                              QStringLiteral("Day %1").arg(date.day()),
                                                              QStringLiteral("Day %1 of the month").arg(date.day()));
        element->setParent(this);
        mMade.append(element);
        return {element};
    }

    CalendarDecoration::Element::List createWeekElements(const QDate &date) override
    {
        auto *element =
            new CalendarDecoration::StoredElement(QStringLiteral("week"), QStringLiteral("W%1").arg(date.weekNumber()));
        element->setParent(this);
        mMade.append(element);
        return {element};
    }

private:
    QList<QPointer<CalendarDecoration::Element>> mMade;
};

class TestDecorationFactory : public QObject, public CalendarDecoration::DecorationFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CalendarDecoration_DecorationFactory_iid)
    Q_INTERFACES(CalendarDecoration::DecorationFactory)
public:
    CalendarDecoration::Decoration *create(QObject *parent, const QVariantList &args) override
    {
        ++decorationsMade;
        return new TestDecoration(parent, args);
    }
};

} // namespace

#include "testdecorationplugin.moc"

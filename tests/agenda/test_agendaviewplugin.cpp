// A second decoration plug-in for the agenda header tests, told apart from
// the first by its texts: one element per day reading "second <day>", and
// nothing for weeks. Its elements have no parent.
#include <QObject>

#include "calendardecoration.h"
#include "decorationfactory.h"

namespace {

class SecondDecoration : public CalendarDecoration::Decoration
{
    Q_OBJECT
public:
    using Decoration::Decoration;

    QString info() const override { return QStringLiteral("second test decoration"); }

protected:
    CalendarDecoration::Element::List createDayElements(const QDate &date) override
    {
        return {new CalendarDecoration::StoredElement(QStringLiteral("second"),
                                                      QStringLiteral("second %1").arg(date.day()))};
    }
};

class SecondDecorationFactory : public QObject, public CalendarDecoration::DecorationFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CalendarDecoration_DecorationFactory_iid)
    Q_INTERFACES(CalendarDecoration::DecorationFactory)
public:
    CalendarDecoration::Decoration *create(QObject *parent, const QVariantList &args) override
    {
        return new SecondDecoration(parent, args);
    }
};

} // namespace

#include "test_agendaviewplugin.moc"

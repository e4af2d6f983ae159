/*
 * Turns the command line into a DemoOptions value, or into a message the user can read. Qt's
 * parser handles the syntax; the checks after it cover what the parser cannot know, such as the
 * view names, the date format and the PNG suffix. The first problem found ends the parse. Results
 * gather in a local value that is copied out at the very end, so a failed parse leaves the
 * caller's options untouched.
 */
#include "demooptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

namespace OrvaneDemo {

bool parseDemoOptions(const QStringList &arguments, const QStringList &availableViews, const QDate &today,
                      DemoOptions *options, QString *errorText, QString *helpText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the Orvane calendar views on a folder of calendars."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption storeOption(QStringLiteral("store"),
                                         QStringLiteral("The folder of calendar files (made and filled with "
                                                        "sample calendars when empty)."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Render the window offscreen into FILE.png and exit."),
                                              QStringLiteral("FILE.png"));
    const QCommandLineOption viewOption(
        QStringLiteral("view"), QStringLiteral("The view to show: %1.").arg(availableViews.join(QStringLiteral(", "))),
        QStringLiteral("NAME"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("The date to show (default: today)."),
                                        QStringLiteral("YYYY-MM-DD"));
    // The options must be registered before the help text is taken, or the usage would not list
    // them.
    parser.addOptions({storeOption, screenshotOption, viewOption, dateOption});
    *helpText = parser.helpText();

    // parse() reports a bad option through its return value, where process() would print a message
    // and exit the program itself.
    if (!parser.parse(arguments)) {
        *errorText = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *errorText = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
        return false;
    }
    // A repeated option is ambiguous: refuse it rather than guess which one counts.
    for (const QCommandLineOption &option : {storeOption, screenshotOption, viewOption, dateOption}) {
        if (parser.values(option).size() > 1) {
            *errorText = QStringLiteral("--%1 given more than once").arg(option.names().constFirst());
            return false;
        }
    }

    DemoOptions result;
    // Help is only noted here. The checks below still run, so --help together with an unknown view
    // is an error.
    result.helpRequested = parser.isSet(helpOption);
    result.storePath = parser.value(storeOption);
    // An empty storePath means the default folder to the caller, so an explicit --store= with
    // nothing after it must be refused rather than pass for a missing option.
    if (parser.isSet(storeOption) && result.storePath.isEmpty()) {
        *errorText = QStringLiteral("--store needs a folder");
        return false;
    }
    result.screenshotPath = parser.value(screenshotOption);
    // An empty file name fails this test too, while shot.PNG passes because case is ignored.
    if (parser.isSet(screenshotOption) && !result.screenshotPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        *errorText =
            QStringLiteral("--screenshot needs a file name ending in .png, not \"%1\"").arg(result.screenshotPath);
        return false;
    }
    result.viewName = parser.value(viewOption);
    if (parser.isSet(viewOption) && !availableViews.contains(result.viewName)) {
        *errorText = QStringLiteral("Unknown view \"%1\"; the views are: %2")
                         .arg(result.viewName, availableViews.join(QStringLiteral(", ")));
        return false;
    }
    result.date = today;
    if (parser.isSet(dateOption)) {
        result.date = QDate::fromString(parser.value(dateOption), QStringLiteral("yyyy-MM-dd"));
        // Impossible dates such as 2024-02-30 come back from fromString() as invalid and end here.
        if (!result.date.isValid()) {
            *errorText = QStringLiteral("--date needs a date as YYYY-MM-DD, not \"%1\"").arg(parser.value(dateOption));
            return false;
        }
    }
    *options = result;
    return true;
}

// AppDataLocation contains the application name, so that name must be set before this is called.
QString defaultStorePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("store"));
}

} // namespace OrvaneDemo

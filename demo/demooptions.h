#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace OrvaneDemo {

// What the command line asks of the demo host.
struct DemoOptions {
    // The store folder; empty: the default folder under the user's data location.
    QString storePath;
    // Render the window into this PNG file and exit; empty: run interactively.
    QString screenshotPath;
    // The name of the view tab to show first; empty: the first tab.
    QString viewName;
    // The date the window shows and the sample data is placed around.
    QDate date;
    bool helpRequested = false;
};

// Parses arguments (the program name first, as QCoreApplication gives them).
// availableViews are the names --view accepts; today fills in a missing
// --date. False with a message for the user in errorText on a bad argument;
// helpText is always filled with the usage.
bool parseDemoOptions(const QStringList &arguments, const QStringList &availableViews, const QDate &today,
                      DemoOptions *options, QString *errorText, QString *helpText);

// The store folder used when --store is not given.
QString defaultStorePath();

} // namespace OrvaneDemo

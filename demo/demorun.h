#pragma once

#include <QString>

class QWidget;

namespace OrvaneDemo {

// The whole program: arguments, store, sample data, window, screenshot.
// Returns the process exit code: 0 success, 1 a failure at run time, 2 bad
// arguments.
int runDemo(int argc, char **argv);

// Renders the widget as it would appear on screen into a PNG file.
bool saveScreenshot(QWidget *widget, const QString &path, QString *errorString);

} // namespace OrvaneDemo

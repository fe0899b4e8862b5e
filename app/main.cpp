// Start-up: the application object, the power-off hook, the locale name (the system's, or the first
// argument left after the toolkit has taken its own options), the toolkit's catalogue for it for the
// whole run, and the one main window, until the last window is closed.
#include "Catalogues.h"
#include "MainWindow.h"
#include "StartupReport.h"
#include "platform/WorkSpaceResponder.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Takes out the toolkit's options (argc by reference), leaving the program's own in argv.
    QApplication app(argc, argv);

    // SIGTERM and SIGHUP close every window, as the desktop's power-off notification would.
    WorkSpaceResponder responder;

    QString localeName = QLocale::system().name();
    if (argc > 1)
        localeName = QString::fromUtf8(argv[1]);

    QTranslator toolkitTranslator;
    loadToolkitCatalogue(toolkitTranslator, localeName);
    // Installed even when empty; it stays for the whole run.
    QApplication::installTranslator(&toolkitTranslator);

    MainWindow window(localeName, false, nullptr);
    window.show();
    if (startupReportRequested())
        scheduleStartupReport(localeName, toolkitTranslator, &window);
    const int result = app.exec();
    if (startupReportRequested())
        reportEventLoopEnd(result);
    return result;
}

// A start-up report for the start-up tests, which run the program as a whole process: when the
// environment variable TTF2KTD_STARTUP_REPORT is set and not empty, the program writes to standard
// error, once the event loop runs, what it settled at start (the locale name, the toolkit catalogue, a
// standard button and the main window's texts, the About action's among them), then "ready"; after the
// loop, "exit=<code>". With the value "about" it first opens the About dialog as the Help menu would.
// Otherwise nothing is written.
//
// With the value "save" it then goes down the save road as a user would: it types the text of
// TTF2KTD_SAVE_TEXT (and the size of TTF2KTD_SAVE_SIZE, when set, without confirming it) and presses
// Save. Every save dialog that shows is reported ("save-dialog=<caption>") and answered with the next
// name of TTF2KTD_SAVE_ANSWERS (names separated by "|", typed into the dialog's name field; the
// answer "<leave open>" leaves the dialog showing), or cancelled once they are used up; every warning
// box is reported ("warning=<text>") and left open, and so is the question whether to replace a file
// ("question=<text>").
#pragma once

#include <QString>

class QTranslator;
class QWidget;

bool startupReportRequested();

// Schedules the report for the first pass of the event loop.
void scheduleStartupReport(const QString &localeName, const QTranslator &toolkitTranslator,
                           QWidget *mainWindow);

void reportEventLoopEnd(int exitCode);

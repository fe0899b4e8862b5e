// The program run as a whole process, as the start-up and save road tests need it: started with its
// start-up report on (TTF2KTD_STARTUP_REPORT, see app/StartupReport.h), sent a real signal once its
// report has reached a given line, and waited for until it ends.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun {
    QMap<QString, QString> report; // key=value lines of the report, the last of each key
    QByteArray errors;             // everything the program wrote to standard error
    bool reached = false;          // the awaited line was written before the signal was sent
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;

    // Every value written under key, in order.
    QStringList values(const QString &key) const;
};

// Starts the program with the arguments, in the folder workingDirectory (the test's own when empty),
// with the system locale systemLocale (LC_ALL and LANG, LANGUAGE unset) and the report variables of
// environment; waits until standard error holds awaited (a whole line, or the start of one when it
// does not end in a line feed), sends sig and waits for the end.
ProgramRun runProgram(const QStringList &arguments, const QString &systemLocale,
                      const QProcessEnvironment &environment, const QByteArray &awaited, int sig,
                      const QString &workingDirectory = QString());

// The program as a whole process.
#include "ProgramRun.h"

#include <QElapsedTimer>

#include <csignal>

QStringList ProgramRun::values(const QString &key) const
{
    // Every line starting with key and '=' counts, in the order written, repeats kept: key "a" and
    // line "a=1" give "1".
    QStringList found;
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray &line : errors.split('\n')) {
        if (line.startsWith(prefix))
            found << QString::fromUtf8(line.mid(prefix.size()));
    }
    return found;
}

ProgramRun runProgram(const QStringList &arguments, const QString &systemLocale,
                      const QProcessEnvironment &environment, const QByteArray &awaited, int sig,
                      const QString &workingDirectory)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", systemLocale);
    env.insert("LANG", systemLocale);
    env.remove("LANGUAGE");
    env.insert(environment);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(TTF2KTD_EXECUTABLE, arguments);

    ProgramRun run;
    if (!process.waitForStarted(10000))
        return run;
    // A line feed is put before both sides so awaited matches only at a line's start, the first
    // line included.
    const QByteArray line = '\n' + awaited;
    const auto hasLine = [&] { return ('\n' + run.errors).contains(line); };
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms for at most 30 s, stopping early when the program ends.
    while (!hasLine() && process.state() == QProcess::Running && clock.elapsed() < 30000) {
        process.waitForReadyRead(100);
        run.errors += process.readAllStandardError();
    }
    run.reached = hasLine();
    // Only a program still running gets the signal.
    if (process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(process.processId()), sig);
    // A program not ended within 30 s is killed and answered without report, status or exit code
    // set.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.errors += process.readAllStandardError();
    // Only lines with '=' after their first character enter the report; a later value of a key
    // replaces an earlier one.
    for (const QByteArray &l : run.errors.split('\n')) {
        const int eq = l.indexOf('=');
        if (eq > 0)
            run.report.insert(QString::fromUtf8(l.left(eq)), QString::fromUtf8(l.mid(eq + 1)));
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    return run;
}

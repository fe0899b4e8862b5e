// Start-up as whole processes: the locale name from the system (as the toolkit derives it from the
// environment) or the first argument left after the toolkit's options, the toolkit catalogue it loads
// (with the Taiwan fallback), the unit it selects, and SIGTERM / SIGHUP closing every window so that
// the process ends normally with 0. The program writes what it settled to standard error when
// TTF2KTD_STARTUP_REPORT is set.
#include "ProgramRun.h"

#include <QtTest>

#include <csignal>

namespace {

// The program with its report: the mode, the system locale, and further variables NAME=value.
ProgramRun runProgram(const QStringList &arguments, const QString &systemLocale, const QString &reportMode, int sig,
                      const QStringList &variables = {})
{
    QProcessEnvironment report;
    report.insert("TTF2KTD_STARTUP_REPORT", reportMode);
    for (const QString &variable : variables)
        report.insert(variable.section('=', 0, 0), variable.section('=', 1));
    return runProgram(arguments, systemLocale, report, "ready\n", sig);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void localeNameAndToolkitCatalogue();
    void shutdownSignalClosesEveryWindow();
};

void TestStartup::localeNameAndToolkitCatalogue()
{
    const QString cancelZh = QString::fromUtf8("\u53d6\u6d88");
    struct Case {
        const char *behaviour;
        QStringList arguments;
        const char *systemLocale;
        const char *localeName;
        const char *catalogue; // empty: none loaded, the translator is installed empty
        QString cancel;        // a standard button's text
        const char *unit;
        const char *save; // the program's own catalogue follows the system's UI language
        const char *about; // the Help menu's About action, in the program's language
        QStringList variables = {}; // set besides the system locale (LC_ALL and LANG)
    };
    const char *const aboutEn = "About Morvanta Type Converter";
    const char *const aboutDe = "\u00dcber Morvanta Type Converter";
    const Case cases[] = {
        {"no argument, German system: qt_de", {}, "de_DE.UTF-8", "de_DE", "qt_de.qm", "Abbrechen", "mm",
         "Speichern", aboutDe},
        {"en_US: inches and qt_en", {"en_US"}, "C.UTF-8", "en_US", "qt_en.qm", "Cancel", "inch", "Save", aboutEn},
        {"an encoding suffix finds qt_en, but only en_US is inches", {"en_US.UTF-8"}, "C.UTF-8",
         "en_US.UTF-8", "qt_en.qm", "Cancel", "mm", "Save", aboutEn},
        {"zh_HK gets the Taiwan catalogue", {"zh_HK"}, "C.UTF-8", "zh_HK", "qt_zh_TW.qm", cancelZh, "mm", "Save",
         aboutEn},
        {"zh_MO gets the Taiwan catalogue", {"zh_MO"}, "C.UTF-8", "zh_MO", "qt_zh_TW.qm", cancelZh, "mm", "Save",
         aboutEn},
        {"zh_CN gets its own", {"zh_CN"}, "C.UTF-8", "zh_CN", "qt_zh_CN.qm", cancelZh, "mm", "Save", aboutEn},
        {"nl_NL: no Dutch toolkit catalogue", {"nl_NL"}, "C.UTF-8", "nl_NL", "", "Cancel", "mm", "Save", aboutEn},
        {"a toolkit option before the locale name is taken out", {"-reverse", "zh_TW"}, "C.UTF-8", "zh_TW",
         "qt_zh_TW.qm", cancelZh, "mm", "Save", aboutEn},
        {"a second argument is ignored", {"de_DE", "en_US"}, "C.UTF-8", "de_DE", "qt_de.qm", "Abbrechen",
         "mm", "Save", aboutEn},
        {"the argument replaces the system's locale name, not the UI language", {"en_US"}, "de_DE.UTF-8",
         "en_US", "qt_en.qm", "Cancel", "Zoll", "Speichern", aboutDe},
        // The system's locale name as the toolkit derives it (README): LANGUAGE first, then LC_ALL,
        // LC_MESSAGES, LANG.
        {"a US system: inches", {}, "en_US.UTF-8", "en_US", "qt_en.qm", "Cancel", "inch", "Save", aboutEn},
        {"LANGUAGE comes before LANG: millimetres", {}, "en_US.UTF-8", "de_DE", "qt_de.qm", "Abbrechen", "mm",
         "Speichern", aboutDe, {"LANGUAGE=de"}},
        {"LC_MESSAGES comes before LANG: millimetres", {}, "en_US.UTF-8", "de_DE", "qt_de.qm", "Abbrechen", "mm",
         "Speichern", aboutDe, {"LC_ALL=", "LC_MESSAGES=de_DE.UTF-8"}},
        {"LANGUAGE comes before LC_ALL too", {}, "de_DE.UTF-8", "en_US", "qt_en.qm", "Cancel", "inch", "Save",
         aboutEn, {"LANGUAGE=en_US"}},
    };
    for (const Case &c : cases) {
        const ProgramRun run = runProgram(c.arguments, c.systemLocale, "1", SIGTERM, c.variables);
        QVERIFY2(run.reached, c.behaviour);
        const QString catalogue = *c.catalogue ? QStringLiteral(":/translations/") + c.catalogue : QString();
        QVERIFY2(run.report.value("locale") == QLatin1String(c.localeName), c.behaviour);
        QVERIFY2(run.report.value("toolkit-catalogue") == catalogue,
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, run.report.value("toolkit-catalogue"))));
        if (catalogue.isEmpty())
            QVERIFY2(run.report.value("toolkit-empty") == "1", c.behaviour);
        QVERIFY2(run.report.value("cancel-button") == c.cancel, c.behaviour);
        QVERIFY2(run.report.value("unit") == QLatin1String(c.unit), c.behaviour);
        QVERIFY2(run.report.value("save-button") == QLatin1String(c.save), c.behaviour);
        QVERIFY2(run.report.value("about-action") == QString::fromUtf8(c.about),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, run.report.value("about-action"))));
        QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0, c.behaviour);
        QVERIFY2(run.report.value("exit") == "0", c.behaviour);
        // Slots that are connected by hand or never triggered raise no connect-by-name warning.
        QVERIFY2(!run.errors.contains("connectSlotsByName"), qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, run.errors)));
    }
}

void TestStartup::shutdownSignalClosesEveryWindow()
{
    struct Case {
        const char *behaviour;
        int sig;
    };
    const Case cases[] = {
        {"SIGTERM with the About dialog open", SIGTERM},
        {"SIGHUP with the About dialog open", SIGHUP},
    };
    for (const Case &c : cases) {
        const ProgramRun run = runProgram({}, "C.UTF-8", "about", c.sig);
        QVERIFY2(run.reached, c.behaviour);
        // The About dialog was open beside the main window...
        QVERIFY2(run.report.value("other-windows-visible") == "1", c.behaviour);
        // ...and both were closed: the event loop ended by itself and main returned 0.
        QVERIFY2(run.report.value("exit") == "0", c.behaviour);
        QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0, c.behaviour);
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"

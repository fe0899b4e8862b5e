// Start-up with the machine's fonts against start-up with one family.
//
// FamilyList: the outline filter of the family list over every family the machine's font
// configuration lists, once probing each family's face (hasOutlines, what the list did before) and
// once by fontconfig's answer (familiesWithOutlines, what it does now). The two answers are checked to
// agree before anything is timed.
//
// StartUp: the program as a whole process, from its start until its event loop runs with the main
// window shown (the start-up report's "ready"), then ended by SIGTERM. Every iteration starts it once
// with a font configuration of one family (DejaVu Sans, one file) and once with the machine's own
// configuration, one right after the other, so that both see the same load of the machine; the
// counters give the median of each, the ratio of the medians and the peak memory of each up to
// "ready". /after is this build's program; /before, when TTF2KTD_BEFORE names another build of the
// program (an older commit built elsewhere), that one, in the same run; /label_window the yardstick,
// a Qt window with one label (startup_label_window.cpp), whose ratio is what the toolkit's own font
// database costs any program that draws text.
//
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb with DISPLAY under
// Xvfb, for the start-up a desktop sees). Needs the machine's fonts (Debian: fonts-noto-core and
// fonts-noto-extra give about 1,500 families) and fonts-dejavu-core.
#include "BenchRun.h"
#include "FontFace.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char kOneFamilyFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font configuration that lists one font file, its cache beside it.
struct OneFamilyConfiguration {
    QTemporaryDir dir;
    QString file;

    OneFamilyConfiguration()
    {
        QDir(dir.path()).mkdir("fonts");
        QFile::link(QString::fromLatin1(kOneFamilyFile), dir.filePath("fonts/DejaVuSans.ttf"));
        file = dir.filePath("fonts.conf");
        QFile conf(file);
        if (!conf.open(QIODevice::WriteOnly))
            return;
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                  "<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n</fontconfig>\n")
                       .arg(dir.filePath("fonts"), dir.filePath("cache"))
                       .toUtf8());
    }
};

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

// The environment of the benchmark with the report on and FONTCONFIG_FILE set to fontconfigFile, or
// taken out (the machine's configuration) when it is empty.
std::vector<std::string> childEnvironment(const QString &fontconfigFile)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("FONTCONFIG_FILE=", 0) == 0 || entry.rfind("TTF2KTD_", 0) == 0
            || entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("TTF2KTD_STARTUP_REPORT=1");
    env.push_back("QT_QPA_PLATFORM=" + (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                            ? std::string("offscreen")
                                            : qEnvironmentVariable("QT_QPA_PLATFORM").toStdString()));
    if (!fontconfigFile.isEmpty())
        env.push_back("FONTCONFIG_FILE=" + fontconfigFile.toStdString());
    return env;
}

// The peak resident memory of a running process so far (VmHWM). The child's own resource usage at
// its end would not do: spawned, it starts out in the benchmark's memory.
double peakMegabytesOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts program, waits for its "ready" line on standard error, ends it with SIGTERM and waits for it:
// the program ends with 0 (the yardstick, which has no power-off hook, by the signal).
Run startOnce(const std::string &program, const QString &fontconfigFile)
{
    Run run;
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::vector<std::string> env = childEnvironment(fontconfigFile);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(errors[0]);
        return run;
    }
    std::string seen;
    char buffer[4096];
    bool ready = false;
    for (ssize_t n; !ready && (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, size_t(n));
        ready = seen.find("\nready\n") != std::string::npos || seen.rfind("ready\n", 0) == 0;
    }
    const auto end = std::chrono::steady_clock::now();
    run.peakMegabytes = peakMegabytesOf(pid);
    ::kill(pid, SIGTERM);
    while (::read(errors[0], buffer, sizeof buffer) > 0) {
    }
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ok = ready
        && ((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM
                                                                && program == LABEL_WINDOW_EXECUTABLE));
    run.seconds = std::chrono::duration<double>(end - start).count();
    return run;
}

// The middle of the values (the mean of the middle two for an even count): one start-up delayed by
// the rest of the machine does not move it.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void StartUp(benchmark::State &state, std::string program)
{
    if (program.empty()) {
        state.SkipWithError("TTF2KTD_BEFORE names no program");
        return;
    }
    const OneFamilyConfiguration oneFamily;
    // Once each before timing: fontconfig writes the one family's cache on its first run.
    startOnce(program, oneFamily.file);
    startOnce(program, QString());
    std::vector<double> one, machine;
    double onePeak = 0, machinePeak = 0;
    for (auto _ : state) {
        const Run a = startOnce(program, oneFamily.file);
        const Run b = startOnce(program, QString());
        if (!a.ok || !b.ok) {
            state.SkipWithError("the program did not start and end with 0");
            return;
        }
        state.SetIterationTime(a.seconds + b.seconds);
        one.push_back(a.seconds);
        machine.push_back(b.seconds);
        onePeak = std::max(onePeak, a.peakMegabytes);
        machinePeak = std::max(machinePeak, b.peakMegabytes);
    }
    state.counters["one_family_s"] = median(one);
    state.counters["machine_fonts_s"] = median(machine);
    state.counters["machine_over_one"] = median(machine) / median(one);
    state.counters["one_family_MB"] = onePeak;
    state.counters["machine_fonts_MB"] = machinePeak;
}

// The families that have outlines, asked of the toolkit one by one.
QStringList familiesByProbe(const QStringList &families)
{
    QStringList probed;
    for (const QString &family : families)
        if (hasOutlines(family))
            probed << family;
    return probed;
}

void FamilyListByProbe(benchmark::State &state)
{
    const QStringList families = QFontDatabase().families();
    int listed = 0;
    for (auto _ : state) {
        listed = familiesByProbe(families).size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["families"] = families.size();
    state.counters["listed"] = listed;
}

void FamilyListByFontconfig(benchmark::State &state)
{
    const QStringList families = QFontDatabase().families();
    int listed = 0;
    for (auto _ : state) {
        listed = familiesWithOutlines(families).size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["families"] = families.size();
    state.counters["listed"] = listed;
}

} // namespace

int main(int argc, char **argv)
{
    // The in-process benchmarks see the machine's fonts, as the program does.
    qunsetenv("FONTCONFIG_FILE");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Both answers must agree on the machine's families before either is timed.
    const QStringList families = QFontDatabase().families();
    const QStringList probed = familiesByProbe(families);
    const QStringList answered = familiesWithOutlines(families);
    if (answered != probed) {
        for (const QString &family : families)
            if (answered.contains(family) != probed.contains(family))
                std::fprintf(stderr, "%s: the probe says %d, the query %d\n", qPrintable(family),
                             int(probed.contains(family)), int(answered.contains(family)));
        return 1;
    }

    benchmark::RegisterBenchmark("FamilyList/probe", FamilyListByProbe)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FamilyList/fontconfig", FamilyListByFontconfig)->Unit(benchmark::kMillisecond);
    const std::string before = qEnvironmentVariable("TTF2KTD_BEFORE").toStdString();
    if (!before.empty())
        benchmark::RegisterBenchmark("StartUp/before", StartUp, before)
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/after", StartUp, std::string(TTF2KTD_EXECUTABLE))
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/label_window", StartUp, std::string(LABEL_WINDOW_EXECUTABLE))
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv);
}

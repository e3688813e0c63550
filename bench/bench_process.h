#pragma once

// Timing a program run as a separate process from outside: cpu time (user + system of the
// finished process, so the figure holds on a loaded machine), wall time and peak memory, as
// wait4 reports them; and the medians of several runs.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace bench {

// The program a benchmark runs: the one built beside it, or another build named by
// VELORAD_BENCH_ORVIDAN (to compare an older build with the floor in the same way).
inline QString orvidan(const char *built)
{
    const QString other = qEnvironmentVariable("VELORAD_BENCH_ORVIDAN");
    return other.isEmpty() ? QString::fromUtf8(built) : other;
}

// What one finished process took.
struct ProcessTime {
    double cpuMs = -1;    // user + system; -1 when the process failed
    double wallMs = -1;
    double maxRssMiB = -1; // the peak resident memory
};

inline double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs a program to its end; its standard output goes into stdoutPath (thrown away when empty).
inline ProcessTime timedRun(const QString &program, const QStringList &args, const QString &stdoutPath = {})
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args) bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray out = stdoutPath.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(stdoutPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessTime time;
    const double start = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return time;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return time;
    time.wallMs = nowMs() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return time;
    time.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    // Kilobytes on Linux. The spawned process is charged the peak of this one too (the memory
    // it shared until it started the program): keep this process small while timing.
    time.maxRssMiB = double(usage.ru_maxrss) / 1024.0;
    return time;
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The runs of one side of a comparison.
struct Runs {
    std::vector<double> cpu, wall, rss;
    void add(const ProcessTime &t)
    {
        cpu.push_back(t.cpuMs);
        wall.push_back(t.wallMs);
        rss.push_back(t.maxRssMiB);
    }
    double cpuMs() const { return median(cpu); }
    double wallMs() const { return median(wall); }
    double maxRssMiB() const { return rss.empty() ? 0 : *std::max_element(rss.begin(), rss.end()); }
};

} // namespace bench

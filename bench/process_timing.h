#pragma once

// Timing a headless command as a whole process beside its raw floor (another program doing the
// same work on the same files): both are run alternately, several times, each timed from
// outside as wait4 reports it (cpu = user + system of the finished process, so the figures hold
// on a loaded machine; wall time; peak resident memory); the benchmark reports the medians of
// both and their ratios.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace bench {

// The program the benchmarks run: the one built beside them, or another build named by
// VELORAD_BENCH_ORVIDAN (to compare two versions on the same data).
inline QString orvidan(const char *built)
{
    const QString other = qEnvironmentVariable("VELORAD_BENCH_ORVIDAN");
    return other.isEmpty() ? QString::fromLocal8Bit(built) : other;
}

// What one finished process took.
struct ProcessTime {
    int exitCode = -1;      // -1 when it could not start or did not end normally
    double cpuMs = -1;      // user + system
    double wallMs = -1;
    double maxRssMiB = -1;  // the peak resident memory
    bool failed() const { return exitCode != 0; }
};

inline double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs a program (looked up in PATH) to its end: standard input from inputFile when given,
// standard output into outputFile (thrown away when empty). The times are those of any process
// that ended; exitCode says whether it succeeded.
inline ProcessTime timedRun(const QString &program, const QStringList &args, const QString &inputFile = {},
                            const QString &outputFile = {})
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args) bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray in = QFile::encodeName(inputFile);
    const QByteArray out = outputFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!inputFile.isEmpty()) posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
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
    if (WIFEXITED(status)) time.exitCode = WEXITSTATUS(status);
    time.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    // Kilobytes on Linux. The spawned process is charged the peak of this one too (the memory
    // it shared until it started the program): keep the benchmark process small while timing.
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

// The medians of a command's runs and its floor's as the benchmark's counters, with their ratios
// and the command's peak memory.
inline void reportPair(benchmark::State &state, const Runs &command, const Runs &floor)
{
    if (command.cpu.empty()) return;
    state.counters["cpu_ms"] = command.cpuMs();
    state.counters["wall_ms"] = command.wallMs();
    state.counters["floor_cpu_ms"] = floor.cpuMs();
    state.counters["floor_wall_ms"] = floor.wallMs();
    state.counters["max_rss_MiB"] = command.maxRssMiB();
    if (floor.cpuMs() > 0) state.counters["cpu_ratio"] = command.cpuMs() / floor.cpuMs();
    if (floor.wallMs() > 0) state.counters["wall_ratio"] = command.wallMs() / floor.wallMs();
}

// The pairs of one benchmark (command and floor), reported as medians and their ratios.
class PairTimes {
public:
    void add(const ProcessTime &command, const ProcessTime &floor)
    {
        m_command.add(command);
        m_floor.add(floor);
    }
    void report(benchmark::State &state) const { reportPair(state, m_command, m_floor); }

private:
    Runs m_command, m_floor;
};

} // namespace bench

#pragma once

// Timing a headless command as a whole process beside its raw floor (another program doing the
// same work on the same files): both are run alternately, several times, each timed from
// outside (cpu = user + system of the finished process, so the figures hold on a loaded
// machine, and wall time); the benchmark reports the medians of both and their ratios.

#include <QFile>
#include <QString>
#include <QStringList>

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

// What one finished process took.
struct ProcessTime {
    double cpuMs = -1;    // user + system; -1 when the program failed
    double wallMs = -1;
};

inline double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs a program to its end (stdin from inputFile when given, stdout thrown away unless
// outputFile is given); cpu -1 when it could not start or did not end with status 0.
inline ProcessTime timedRun(const QString &program, const QStringList &args, const QString &inputFile = {},
                            const QString &outputFile = {})
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args) bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray in = QFile::encodeName(inputFile), out = QFile::encodeName(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!inputFile.isEmpty()) posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    if (!outputFile.isEmpty()) posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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
    return time;
}

// The program the benchmarks run: the one built beside them, or another build named by
// VELORAD_BENCH_ORVIDAN (to compare two versions on the same data).
inline QString orvidan(const char *built)
{
    const QString other = qEnvironmentVariable("VELORAD_BENCH_ORVIDAN");
    return other.isEmpty() ? QString::fromLocal8Bit(built) : other;
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The times of the pairs of one benchmark, reported as medians.
class PairTimes {
public:
    void add(const ProcessTime &command, const ProcessTime &floor)
    {
        m_cpu.push_back(command.cpuMs);
        m_wall.push_back(command.wallMs);
        m_floorCpu.push_back(floor.cpuMs);
        m_floorWall.push_back(floor.wallMs);
    }
    void report(benchmark::State &state) const
    {
        if (m_cpu.empty()) return;
        const double cpu = median(m_cpu), wall = median(m_wall), floorCpu = median(m_floorCpu), floorWall = median(m_floorWall);
        state.counters["cpu_ms"] = cpu;
        state.counters["wall_ms"] = wall;
        state.counters["floor_cpu_ms"] = floorCpu;
        state.counters["floor_wall_ms"] = floorWall;
        if (floorCpu > 0) state.counters["cpu_ratio"] = cpu / floorCpu;
        if (floorWall > 0) state.counters["wall_ratio"] = wall / floorWall;
    }

private:
    std::vector<double> m_cpu, m_wall, m_floorCpu, m_floorWall;
};

} // namespace bench

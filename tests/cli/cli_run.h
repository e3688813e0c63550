#pragma once

// Runs the built Orvidan as another program would, and what it printed.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// What one run of the program printed and returned.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// How long a run may take before it counts as hung (it is then killed and fails the test), and
// the most address space the program may use (bytes, 0 for no limit): a run that would read a
// huge file into memory then fails instead of passing on a machine with memory to spare.
struct RunLimits {
    int timeoutMs = 60000;
    qint64 addressSpace = 0;
};

inline Result runOrvidan(const QStringList &args, const RunLimits &limits = {})
{
    static int argc = 1;
    static char name[] = "test_cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    QProcess p;
#ifdef Q_OS_UNIX
    if (limits.addressSpace > 0) {
        const rlim_t bytes = rlim_t(limits.addressSpace);
        p.setChildProcessModifier([bytes] {
            const struct rlimit limit = {bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
#endif
    p.start(QStringLiteral(ORVIDAN_EXE), args);
    const bool finished = p.waitForFinished(limits.timeoutMs);
    EXPECT_TRUE(finished) << "still running after " << limits.timeoutMs << " ms: " << args.join(' ').toStdString();
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    Result r;
    r.exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}


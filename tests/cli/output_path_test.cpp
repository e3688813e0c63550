#include "data/dataset_registry.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every command that writes a file the user names refuses each of the program's own files and
// every file of a data root, however the path reaches it, and leaves the file as it was. The
// program runs from a copy of its own, so that the refusal of the executable is tried on a copy.
TEST(OutputPath, EveryWritingCommandRefusesTheProgramsOwnFiles)
{
    static int argc = 1;
    static char name[] = "test_cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    testsupport::TempDir dir;
    const QString program = dir.file(QStringLiteral("bin/Orvidan"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVIDAN_EXE), program));
    ASSERT_TRUE(QFile::link(program, dir.file(QStringLiteral("orvidan-odkaz"))));
    const QString root = dir.file(QStringLiteral("data"));
    const QString other = dir.file(QStringLiteral("jinde"));
    for (const QString &r : {root, other}) {
        data::DatasetRegistry registry(r);
        registry.ensure();
        ASSERT_EQ(registry.createDataSet(QStringLiteral("Firma")), QStringLiteral("D1"));
        ASSERT_EQ(registry.createDataSet(QStringLiteral("Druhá")), QStringLiteral("D2"));
    }
    writeFile(root + QStringLiteral("/Orvidan.ini"), "[Orvidan]\r\nTypPisma=1\r\n");
    writeFile(root + QStringLiteral("/D1/D1.ini"), "[Cesty]\r\n0=/zalohy/D1.zip\r\n");
    writeFile(root + QStringLiteral("/D1/Orvidan.lck"), QByteArray());
    writeFile(root + QStringLiteral("/Registr.lck"), QByteArray());
    writeFile(root + QStringLiteral("/bank-codes.csv"), "0100;Komerční banka, a.s.;KOMBCZPP\r\n");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/D1"), dir.file(QStringLiteral("slozka-odkaz"))));

    struct Target {
        const char *what;
        QString path;
    };
    const Target targets[] = {
        {"a table of the data set", root + QStringLiteral("/D1/Mbz.DB")},
        {"the registry", root + QStringLiteral("/Data.DB")},
        {"the passwords", root + QStringLiteral("/Uziv.DB")},
        {"the program INI", root + QStringLiteral("/Orvidan.ini")},
        {"the data-set INI", root + QStringLiteral("/D1/D1.ini")},
        {"the list of bank codes", root + QStringLiteral("/bank-codes.csv")},
        {"the template folder's file", root + QStringLiteral("/Data/Mtt.DB")},
        {"the company lock", root + QStringLiteral("/D1/Orvidan.lck")},
        {"the registry lock", root + QStringLiteral("/Registr.lck")},
        {"another data set's table", root + QStringLiteral("/D2/Mkd.DB")},
        {"a table through ..", root + QStringLiteral("/nic/../D1/Mban.DB")},
        {"a table through a linked folder", dir.file(QStringLiteral("slozka-odkaz/Mbzp.DB"))},
        {"another data root's table", other + QStringLiteral("/D1/Mbz.DB")},
        {"another data root's registry", other + QStringLiteral("/Data.DB")},
        {"the executable", program},
        {"the executable through a link", dir.file(QStringLiteral("orvidan-odkaz"))},
        {"the executable through ..", dir.file(QStringLiteral("bin/../bin/Orvidan"))},
    };
    const QStringList d1{QStringLiteral("--data-root"), root, QStringLiteral("--dataset"), QStringLiteral("D1")};
    struct Command {
        const char *verb;
        QStringList args;   // the option naming the file comes last
    };
    const Command commands[] = {
        {"backup", d1 + QStringList{"--file"}},
        {"orders-save", d1 + QStringList{"--clear", "--file"}},
        {"export", d1 + QStringList{"--format", "txt", "--empty-queue", "--file"}},
        {"pdf", d1 + QStringList{"--report", "1", "--out"}},
        {"csv", d1 + QStringList{"--report", "9", "--out"}},
    };
    QMap<QString, QByteArray> before;
    for (const Target &t : targets) before.insert(t.path, readFile(t.path));
    QMap<QString, QByteArray> dataSet;
    for (const QString &f : QDir(root + QStringLiteral("/D1")).entryList(QDir::Files)) dataSet.insert(f, readFile(root + QStringLiteral("/D1/") + f));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const Command &c : commands) {
        for (const Target &t : targets) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program, QStringList{QString::fromLatin1(c.verb)} + c.args + QStringList{t.path});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            const std::string what = std::string(c.verb) + " onto " + t.what;
            EXPECT_EQ(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, 1) << what << ": " << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("patří k datům programu")) || err.contains(QStringLiteral("je program Velorad")))
                << what << ": " << err.toStdString();
            EXPECT_EQ(readFile(t.path), before.value(t.path)) << what;
        }
    }
    for (auto it = dataSet.begin(); it != dataSet.end(); ++it)
        EXPECT_EQ(readFile(root + QStringLiteral("/D1/") + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(QDir(root).entryList({QStringLiteral("D1.*")}, QDir::AllEntries), QStringList());
}

} // namespace

// The libraries loaded at first use (QR reading, PDF attachments, pxlib, libzip): without them the
// commands that need them say which library is missing and change nothing; the rest works.
#include "cli_run.h"
#include "support/isdoc_writer.h"
#include "support/paradox_writer.h"
#include "support/qr_images.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCode = QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399*AM:100.00*CC:CZK*RN:Stavby Novák s.r.o.");

// The program's libraries are looked for in this folder only while the object lives.
class LibraryFolder {
public:
    explicit LibraryFolder(const QString &folder) { qputenv("VELORAD_LIBRARY_PATH", folder.toUtf8()); }
    ~LibraryFolder() { qunsetenv("VELORAD_LIBRARY_PATH"); }
};

class LoadedLibraries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runOrvidan({"new", "--data-root", root.path(), "Firma"}).exitCode, 0); }
    QString obligations() { return testsupport::rawSql(root.path() + QStringLiteral("/D1/Mkd.DB"), QStringLiteral("SELECT count(*) FROM Mkd")); }
    Result read(const char *command, const QString &file)
    {
        return runOrvidan({QLatin1String(command), "--data-root", root.path(), "--dataset", "D1", "--file", file});
    }
    testsupport::TempDir root;
    testsupport::TempDir files;
    testsupport::TempDir empty;
};

TEST_F(LoadedLibraries, WithoutThemTheReadingsSaySoAndNothingIsWritten)
{
    const QString png = files.file(QStringLiteral("faktura.png"));
    ASSERT_TRUE(testqr::codeImage(kCode).save(png));
    const QString pdf = files.file(QStringLiteral("faktura.pdf"));
    ASSERT_TRUE(testisdoc::writePdfWithAttachment(pdf, QStringLiteral("faktura.isdoc"), testisdoc::isdocXml(testisdoc::Invoice())));
    const QString old = files.file(QStringLiteral("stara"));
    testsupport::writeParadoxCompany(QDir(old).filePath(QStringLiteral("D1")), {}, {QStringLiteral("101325")});
    testsupport::writeParadoxRegistry(old, {{1, 1, QStringLiteral("Pekařství Čížek"), QStringLiteral("D1"), QString()}});
    const QString newRoot = files.file(QStringLiteral("nova"));

    const LibraryFolder only(empty.path());
    const QString searched = QStringLiteral(" (hledána v: %1)").arg(QDir::cleanPath(empty.path()));
    Result r = read("qr", png);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Čtení QR kódů není k dispozici: chybí knihovna libvelorad_qrcode.so") + searched))
        << r.err.toStdString();
    r = read("invoice", pdf);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Čtení příloh dokumentů PDF není k dispozici: chybí knihovna libvelorad_pdfattach.so") +
                               searched))
        << r.err.toStdString();
    EXPECT_EQ(obligations(), QStringLiteral("0"));
    r = runOrvidan({"import-paradox", "--from", old, "--data-root", newRoot});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Tabulky Paradoxu nelze číst: chybí knihovna libpx.so.0"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(newRoot));
    const QString zip = files.file(QStringLiteral("zaloha.zip"));
    r = runOrvidan({"backup", "--data-root", root.path(), "--dataset", "D1", "--file", zip});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nelze zapsat: chybí knihovna libzip.so.4"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(zip));
    // What needs none of them works as ever.
    r = runOrvidan({"list", "--data-root", root.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Firma"))) << r.out.toStdString();
}

TEST_F(LoadedLibraries, ALibraryOfAnotherKindIsRefusedAndTheRightOneIsRead)
{
    const QString png = files.file(QStringLiteral("faktura.png"));
    ASSERT_TRUE(testqr::codeImage(kCode).save(png));
    // A file of the right name without the entry the program calls (another build's, another library).
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELORAD_PDFATTACH_LIB), empty.file(QStringLiteral("libvelorad_qrcode.so"))));
    {
        const LibraryFolder only(empty.path());
        const Result r = read("qr", png);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Čtení QR kódů není k dispozici: knihovna %1 je z jiného sestavení programu.")
                                       .arg(empty.file(QStringLiteral("libvelorad_qrcode.so")))))
            << r.err.toStdString();
        EXPECT_EQ(obligations(), QStringLiteral("0"));
    }
    // The program's own library, found where the build put it.
    const Result r = read("qr", png);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(obligations(), QStringLiteral("1"));
}

} // namespace

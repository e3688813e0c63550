// The DOS conversion in the new-data-set window, driven from the chooser.
#include "support/test_support.h"

#include "app/chooser_window.h"
#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "maintenance/dos_import.h"
#include "maintenance/dos_import_window.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(VELORAD_FIXTURES "/dos/");

void copyFixture(const QString &fixture, const QString &to)
{
    // Creates the target folder and any missing parents, so a fixture can be copied into a folder
    // that does not exist yet.
    QDir().mkpath(to);
    const QDir from(kFixtures + fixture);
    for (const QString &f : from.entryList(QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so the old one is removed first; this
        // lets a second fixture replace same-named files of the first, as the broken one does.
        QFile::remove(QDir(to).filePath(f));
        QFile::copy(from.filePath(f), QDir(to).filePath(f));
    }
}

class DosImportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts each test from a fresh program state with a fixed today, so dated output does not
        // depend on the day the test runs.
        data::program().reset();
        data::program().setToday(QDate(2026, 3, 10));
        kelvoc = root.file(QStringLiteral("Kelvoc"));
        QDir().mkpath(kelvoc + QStringLiteral("/Data"));
        // The dialog looks for the conversion program and its export files in this folder; the
        // files to convert are expected in its Data subfolder.
        maintenance::setConversionProgramFolder(kelvoc);
        data::DatasetRegistry(root.path()).ensure();
        chooser = std::make_unique<app::TAuto1Form>(root.path(), root.file(QStringLiteral("Orvidan.ini")));
    }
    void TearDown() override
    {
        // Clears the folder again so a later test does not see this test's temporary directory.
        maintenance::setConversionProgramFolder(QString());
        data::program().reset();
    }
    // Works the dialog once it shows: picks the conversion, names the data set, presses "Převod".
    void whenShown(const QString &name, const std::function<void(QWidget *)> &more = {})
    {
        // newDataSet runs the dialog in its own modal loop and does not return until the dialog
        // closes, so the work must be queued before that call and runs inside the loop.
        QTimer::singleShot(0, [this, name, more]() {
            QWidget *d = QApplication::activeModalWidget();
            // A failing ASSERT here only leaves the lambda; the modal dialog then stays open.
            ASSERT_NE(d, nullptr);
            d->findChild<QLineEdit *>(QStringLiteral("DBEditVozidlo"))->setText(name);
            auto *dos = d->findChild<QRadioButton *>(QStringLiteral("RadioButton2"));
            ASSERT_TRUE(dos->isEnabled());
            dos->click();
            auto *go = d->findChild<QPushButton *>(QStringLiteral("OKButton"));
            // The button caption is read after the conversion is picked, so a test can check that
            // the choice changed it.
            captionAfterChoice = go->text();
            auto *files = d->findChild<QTreeWidget *>(QStringLiteral("ListFiles"));
            for (int i = 0; i < files->topLevelItemCount(); ++i)
                listed << files->topLevelItem(i)->text(0) + QLatin1Char(' ') + files->topLevelItem(i)->text(1);
            if (more) more(d);
            go->click();
            stillOpen = d->isVisible();
            // A refused conversion leaves the dialog open; rejecting it through the queue, after
            // this handler returns, ends the modal loop so newDataSet can return.
            if (stillOpen) QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
    }
    testsupport::TempDir root;
    QString kelvoc;
    std::unique_ptr<app::TAuto1Form> chooser;
    QString captionAfterChoice;
    QStringList listed;
    bool stillOpen = false;
};

TEST_F(DosImportWindow, TheConversionCreatesTheDataSetAndTheChooserOpensIt)
{
    copyFixture(QStringLiteral("realistic"), kelvoc + QStringLiteral("/Data"));
    ui::ScriptedMsg msg;
    whenShown(QStringLiteral("Šimůnek"));
    chooser->newDataSet();
    EXPECT_EQ(captionAfterChoice, QStringLiteral("&Převod"));
    // The list follows the export order Mzak, Mtt, Mkf, Mkd, so index 3 is the fourth file,
    // Mkd.txt, with its 3 records.
    EXPECT_EQ(listed.first(), QStringLiteral("Mzak.txt 3"));
    EXPECT_EQ(listed.at(3), QStringLiteral("Mkd.txt 3"));
    EXPECT_FALSE(stillOpen);
    // The first message is the confirmation question and the second reports the result.
    ASSERT_GE(msg.texts().size(), 2);
    EXPECT_EQ(msg.texts().at(0), QStringLiteral("Opravdu chcete převést data do příkazů do banky s názvem Šimůnek ?"));
    EXPECT_TRUE(msg.texts().at(1).startsWith(QStringLiteral("Data byla převedena do Velorad Šimůnek.\n\nMzak.txt: 3 záznamy\n")));
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    ASSERT_TRUE(chooser->current());
    EXPECT_EQ(chooser->current()->nazev, QStringLiteral("Šimůnek"));
    // A successful conversion uses up the export files.
    EXPECT_TRUE(QDir(kelvoc + QStringLiteral("/Data")).entryList(QDir::Files).isEmpty());
    data::TDM1 dm;
    data::installTableRules(dm);
    // Reopens the new data set from the folder the chooser recorded, to check the records actually
    // reached the tables.
    ASSERT_TRUE(data::openDataSet(dm, root.path(), chooser->current()->adresar).complete);
    EXPECT_EQ(dm.Mkd.recordCount(), 3);
    EXPECT_EQ(dm.Maz.recordCount(), 3);
    dm.closeDataSet();
}

// A refused line: the message names file and line, the dialog stays open, nothing is created.
TEST_F(DosImportWindow, AFailedConversionKeepsTheDialogOpenAndCreatesNothing)
{
    copyFixture(QStringLiteral("realistic"), kelvoc + QStringLiteral("/Data"));
    // Overwrites some realistic files with the broken ones, so the set still has every file but
    // one of them has a bad line.
    copyFixture(QStringLiteral("broken/duplicate_number"), kelvoc + QStringLiteral("/Data"));
    ui::ScriptedMsg msg;
    whenShown(QStringLiteral("Vadná"));
    chooser->newDataSet();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(msg.texts().size(), 2);
    EXPECT_EQ(msg.shown().at(1).kind, ui::MsgKind::Error);
    EXPECT_EQ(msg.texts().at(1), QStringLiteral("Převod dat se nepodařil, nové Velorad nebyly vytvořeny.\n\n"
                                                "Soubor Mkd.txt, řádek 3: Závazek s pořadovým číslem 42 již existuje."));
    EXPECT_TRUE(data::DatasetRegistry(root.path()).list().empty());
    // All nine export files are still there, so a failed conversion deletes none of them.
    EXPECT_EQ(QDir(kelvoc + QStringLiteral("/Data")).entryList(QDir::Files).size(), 9);
    EXPECT_NE(chooser->result(), QDialog::Accepted);
}

// No files ready: without the conversion program the installation message, with it the offer
// to start it ("Ne" starts nothing).
TEST_F(DosImportWindow, WithoutFilesTheConversionProgramIsOffered)
{
    ui::ScriptedMsg msg;
    QStringList shownAfterChoice;
    auto choose = [&]() {
        // Capturing locals by reference is sound because newDataSet blocks until this handler has
        // rejected the dialog.
        QTimer::singleShot(0, [&]() {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            d->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->click();
            // Snapshot of the messages shown by the choice alone, before the dialog is closed.
            shownAfterChoice = msg.texts();
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        chooser->newDataSet();
    };
    choose();
    EXPECT_EQ(shownAfterChoice, QStringList{QStringLiteral("Nainstalujte program KELVOC z dosovských verzí\ndo adresáře %1 (přednastaveno).")
                                                .arg(QDir::toNativeSeparators(kelvoc))});
    QFile rdb(kelvoc + QStringLiteral("/KELVOC.RDB"));
    // An empty KELVOC.RDB is enough to switch the dialog from the installation message to the
    // offer to start the program.
    ASSERT_TRUE(rdb.open(QIODevice::WriteOnly));
    rdb.close();
    // Answers "Ne" to the offer, so the program is not started.
    msg.answer(ui::MsgAnswer::No);
    choose();
    EXPECT_EQ(shownAfterChoice.last(), QStringLiteral("Spustit program KELVOC z dosovských verzí ?\n\n"
                                                      "Vložte do mechaniky A:\\ disketu s daty z dosovské verze.\n"
                                                      "V programu KELVOC zvolte verzi ze které chcete převést data."));
    EXPECT_TRUE(data::DatasetRegistry(root.path()).list().empty());
}

} // namespace

#include "maintenance_fixture.h"
#include "data/data_files.h"

#include "maintenance/archive_window.h"
#include "maintenance/own_folder_window.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/msg.h"
#include "transfer/transfer_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

using maintenance::ArchiveWindow;
using ui::MsgAnswer;

class ArchiveWindowTest : public MaintenanceTest {
protected:
    void TearDown() override
    {
        ArchiveWindow::setOwnFolderChooser(nullptr);
        ArchiveWindow::setFileChooser(nullptr);
        MaintenanceTest::TearDown();
    }
    QString ini() const { return transfer::dataSetIniPath(dataSet()); }
    QString iniValue(const QString &section, const QString &key) const
    {
        ini::IniFile f(ini());
        f.load();
        return f.value(section, key, QStringLiteral("<none>"));
    }
    static QString native(const QString &p) { return QDir::toNativeSeparators(p); }
};

TEST_F(ArchiveWindowTest, BackupWindowShowsItsTextsAndBacksUpWithTheDefaultPath)
{
    maintenance::TExdForm w(dm, place());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zálohování dat"));
    EXPECT_EQ(w.findChild<QGroupBox *>()->title(), QStringLiteral("zálohovat na"));
    EXPECT_EQ(w.Label2->text(), native(dataSet() + QStringLiteral("/")));
    EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("&pevný disk"));
    EXPECT_EQ(w.BitBtn1->toolTip(), QStringLiteral("Nastaví výchozí cestu pro zálohování na pevný disk"));
    EXPECT_EQ(w.BitBtn4->toolTip(), QStringLiteral("Nastaví vlastní cestu pro obnovení - pravé tlačítko myši"));
    EXPECT_EQ(w.ActionButton->text(), QStringLiteral("Zálo&hovat"));
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    const QString zip = native(file(QStringLiteral("Zaloha/D1.zip")));
    EXPECT_EQ(w.path(), zip);   // an empty list shows the hard-disk default

    {
        ui::ScriptedMsg msg;
        msg.answer(MsgAnswer::No);
        w.run();
        EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Opravdu chcete zazálohovat data ?")});
        EXPECT_FALSE(QFileInfo::exists(zip));
    }
    ui::ScriptedMsg msg;
    w.show();
    w.ActionButton->click();
    EXPECT_EQ(msg.texts(), QStringList({QStringLiteral("Opravdu chcete zazálohovat data ?"), QStringLiteral("Data byla zazálohována.")}));
    EXPECT_EQ(msg.shown().back().kind, ui::MsgKind::Information);
    EXPECT_EQ(archive::entryNames(zip).size(), data::kDataFileCount);
    EXPECT_TRUE(w.isVisible());   // the window stays open
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    w.setPath(QString());
    w.run();
    EXPECT_EQ(msg.texts().back(), QStringLiteral("Zadejte cestu pro zálohování dat."));
}

TEST_F(ArchiveWindowTest, ThePathListKeepsTwentyPathsMostRecentFirst)
{
    {
        ini::IniFile f(ini());
        f.load();
        for (int i = 0; i < 20; ++i) f.setValue(QStringLiteral("Cesty"), QString::number(i), file(QStringLiteral("z%1.zip").arg(i)));
        f.save();
    }
    maintenance::TExdForm w(dm, place());
    EXPECT_EQ(w.path(), file(QStringLiteral("z0.zip")));
    EXPECT_EQ(w.paths().size(), 20);
    w.setPath(file(QStringLiteral("nova.zip")));
    ui::ScriptedMsg msg;
    w.run();
    w.reject();
    EXPECT_EQ(iniValue(QStringLiteral("Cesty"), QStringLiteral("0")), file(QStringLiteral("nova.zip")));
    EXPECT_EQ(iniValue(QStringLiteral("Cesty"), QStringLiteral("1")), file(QStringLiteral("z0.zip")));
    EXPECT_EQ(iniValue(QStringLiteral("Cesty"), QStringLiteral("19")), file(QStringLiteral("z18.zip")));
    EXPECT_EQ(iniValue(QStringLiteral("Cesty"), QStringLiteral("20")), QStringLiteral("<none>"));   // the 21st is dropped
}

TEST_F(ArchiveWindowTest, OwnFolderFillsTheBoxAtOnceOrOpensTheFolderWindowFirst)
{
    int asked = 0;
    const QString chosen = native(file(QStringLiteral("moje")) + QStringLiteral("/"));
    ArchiveWindow::setOwnFolderChooser([&](QWidget *, const QString &) {
        ++asked;
        return chosen;
    });
    maintenance::TExd1Form w(dm, place());
    w.BitBtn4Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(iniValue(QStringLiteral("Cesty"), QStringLiteral("Vlastni")), chosen);
    EXPECT_EQ(w.path(), chosen + QStringLiteral("D1.zip"));
    w.BitBtn1Click();
    w.BitBtn4Click();   // stored: no window
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.path(), chosen + QStringLiteral("D1.zip"));

    maintenance::TExd2Form own(file(QStringLiteral("nic")));   // a missing folder starts elsewhere
    QDir().mkpath(file(QStringLiteral("moje/pod")));
    own.chooseFolder(file(QStringLiteral("moje/pod")));
    EXPECT_EQ(own.chosenFolder(), native(file(QStringLiteral("moje/pod"))) + QDir::separator());
    EXPECT_EQ(own.DirLabel->text(), native(file(QStringLiteral("moje/pod"))));
    EXPECT_EQ(own.windowTitle(), QStringLiteral("Vlastní výběr adresáře"));
}

TEST_F(ArchiveWindowTest, RestoreWindowNamesAMissingFileAndRestores)
{
    const QString zip = file(QStringLiteral("Zaloha/D1.zip"));
    maintenance::TExd1Form w(dm, place());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Obnovení dat"));
    EXPECT_EQ(w.ActionButton->text(), QStringLiteral("&Obnovit"));
    EXPECT_EQ(w.BitBtn1->toolTip(), QStringLiteral("Nastaví výchozí cestu pro obnovení dat z pevného disku"));
    ui::ScriptedMsg msg;
    w.run();
    EXPECT_EQ(msg.texts(), QStringList({QStringLiteral("Opravdu chcete obnovit data ?"),
                                        QStringLiteral("Soubor D1.zip nebyl nalezen, zkontrolujte správnost cesty.")}));
    ASSERT_TRUE(maintenance::backupDataSet(dm, place(), zip).complete());
    addPayee(QStringLiteral("Po záloze"), 1);
    w.run();
    EXPECT_EQ(msg.texts().back(), QStringLiteral("Data byla obnovena."));
    EXPECT_EQ(dm.Mbz.recordCount(), 0);
}

TEST_F(ArchiveWindowTest, TransferWindowsUseTheCompanyNameAndTheirOptions)
{
    dm.Modf.edit();
    dm.ModfFa->setAsString(QStringLiteral("Dřevo & kov, s.r.o."));
    dm.Modf.post();
    addQueueRow(QStringLiteral("123"), 10);
    const QString zip = native(file(QStringLiteral("Prenos/D1/Drevo & kov, sro.zip")));
    {
        maintenance::TExdprForm w(dm, place());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Zálohování - Přenos příkazů"));
        EXPECT_EQ(w.path(), zip);
        ASSERT_TRUE(w.OptionBox);
        EXPECT_EQ(w.OptionBox->text(), QStringLiteral("vymazat hotové příkazy po uložení"));
        EXPECT_TRUE(w.OptionBox->isChecked());   // a missing key counts as ticked
        w.OptionBox->setChecked(false);
        ui::ScriptedMsg msg;
        w.run();
        EXPECT_EQ(msg.texts().back(), QStringLiteral("Data byla zazálohována."));
        EXPECT_EQ(rows(QStringLiteral("Mban")), 1);
        w.reject();
    }
    EXPECT_EQ(iniValue(QStringLiteral("CestyPr"), QStringLiteral("PrenosVm")), QStringLiteral("0"));
    EXPECT_EQ(iniValue(QStringLiteral("CestyPr"), QStringLiteral("0")), zip);

    open(other);
    maintenance::TExdpr1Form r(dm, place(other));
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Obnovení - Přenos příkazů"));
    EXPECT_EQ(r.path(), native(file(QStringLiteral("Prenos/D2/D2.zip"))));
    EXPECT_EQ(r.OptionBox->text(), QStringLiteral("po obnovení přejít do tisku příkazů"));
    r.setPath(zip);
    r.show();
    ui::ScriptedMsg msg;
    r.run();
    EXPECT_EQ(msg.texts().back(), QStringLiteral("Data byla obnovena."));
    EXPECT_TRUE(r.goToPrinting());
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(rows(QStringLiteral("Mban"), other), 1);
}

TEST_F(ArchiveWindowTest, MergeWindowAddsTheOrdersAndCloses)
{
    open(other);
    addQueueRow(QStringLiteral("555"), 5);
    ASSERT_TRUE(maintenance::backupDataSet(dm, place(other), file(QStringLiteral("Zaloha/D1.zip"))).complete());
    open();
    maintenance::TExd3Form w(dm, place());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Přihrání příkazů z jiného počítače"));
    EXPECT_EQ(w.findChild<QGroupBox *>()->title(), QStringLiteral("přihrát z"));
    EXPECT_EQ(w.ActionButton->text(), QStringLiteral("Při&hrání příkazů"));
    EXPECT_EQ(w.BitBtn1->toolTip(), QStringLiteral("Nastaví výchozí cestu pro přihrání příkazů z pevného disku"));
    EXPECT_EQ(w.path(), native(file(QStringLiteral("Zaloha/D1.zip"))));
    w.show();
    ui::ScriptedMsg msg;
    w.run();
    EXPECT_EQ(msg.texts(), QStringList({QStringLiteral("Opravdu chcete přihrát příkazy z jiného počítače ?"),
                                        QStringLiteral("Příkazy byly přihrány z jiného počítače.")}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rows(QStringLiteral("Mban")), 1);
}

} // namespace

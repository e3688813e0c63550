// The queue window: transfer runs and their questions, the bank program, the remembered paths,
// "Jiný datum", the date search, the keys, the ABO settings and the ABO list.

#include "orders/orders_fixture.h"

#include "platform/ini/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/window_tools.h"
#include "print/preview_window.h"
#include "print/picture_page.h"
#include "print/print_centre_window.h"
#include "print/printer_page.h"
#include "print/report_tree.h"
#include "transfer/abo_settings_window.h"
#include "transfer/abo_writer.h"
#include "transfer/queue_window.h"
#include "transfer/transfer_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

const QString kOwn = QStringLiteral("19-2000145399");   // passes the banks' checks
const QString kPayee = QStringLiteral("2000145399");

class QueueWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        data::program().enableStatusUpdates();
        textFormat(true);
        transfer::openQueue(dm);
    }
    void TearDown() override
    {
        transfer::closeQueue(dm);
        if (dm.Mtt.active() && dm.Mtt.isEditing()) dm.Mtt.cancel();
        UiTest::TearDown();
    }
    void textFormat(bool text)
    {
        dm.Mtt.edit();
        dm.MttBanka->setAsBoolean(text);
        dm.Mtt.post();
    }
    qint64 queue(double amount, const QDate &due = QDate(2004, 3, 25), const QString &payee = kPayee)
    {
        dm.Mban.append();
        dm.MbanCu1->setAsString(kOwn);
        dm.MbanKodi->setAsString(QStringLiteral("0800"));
        dm.MbanCu2->setAsString(payee);
        dm.MbanKod->setAsString(QStringLiteral("0800"));
        dm.MbanVs->setAsString(QStringLiteral("2004001"));
        dm.MbanCa->setAsFloat(amount);
        dm.MbanDs->setAsDate(due);
        dm.Mban.post();
        return dm.MbanID->asInteger();
    }
    transfer::QueueWindowHooks hooks()
    {
        transfer::QueueWindowHooks h;
        h.dataRoot = root.path();
        h.openProgram = [this](const QString &program) {
            started << program;
            return true;
        };
        h.showAboList = [this](QWidget *p) {
            ++aboLists;
            print::showQueueGroups(dm, p);
        };
        return h;
    }
    std::unique_ptr<transfer::TEbanForm> window()
    {
        auto w = std::make_unique<transfer::TEbanForm>(dm, hooks());
        showActive(w.get());
        return w;
    }
    QString path(const QString &name) const { return QDir(root.path()).filePath(QStringLiteral("banka/") + name); }
    QString program() const
    {
        const QString p = QDir(root.path()).filePath(QStringLiteral("bank.sh"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        return p;
    }
    int rows()
    {
        dm.Mban.refresh();
        return dm.Mban.recordCount();
    }
    QString iniValue(const QString &section, const QString &key)
    {
        ini::IniFile f(ui::dataSetIni());
        f.load();
        return f.value(section, key, QStringLiteral("<none>"));
    }

    QStringList started;
    int aboLists = 0;
};

TEST_F(QueueWindowTest, TheGridShowsValuesWholeAndTheWindowKeepsItsSize)
{
    queue(1);
    queue(9999999999.99, QDate(2004, 12, 28), QStringLiteral("123456-7890123456"));
    dm.Mban.edit();
    dm.MbanCu1->setAsString(QStringLiteral("000019-0123456789"));
    dm.MbanVs->setAsString(QStringLiteral("9999999999"));
    dm.MbanSs->setAsString(QStringLiteral("9999999999"));
    dm.MbanKs->setAsString(QStringLiteral("0308"));
    dm.MbanUpp->setAsString(QStringLiteral("Faktura za stavební práce, etapa 3"));
    dm.Mban.post();
    {
        auto w = window();
        expectWholeColumns(*w->DBGridMban, {QStringLiteral("Cu1"), QStringLiteral("Kodi"), QStringLiteral("Cu2"), QStringLiteral("Kod"),
                                            QStringLiteral("Vs"), QStringLiteral("Ks"), QStringLiteral("Ss"), QStringLiteral("Ca"),
                                            QStringLiteral("Ds")});
        w->reject();
    }
    expectSizeKept([this]() { return std::make_unique<transfer::TEbanForm>(dm, hooks()); }, QStringLiteral("Prenos1"));
}

TEST_F(QueueWindowTest, TitleButtonsAndDefaultsFollowTheFormat)
{
    {
        auto w = window();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Elektronický přenos příkazů - TXT"));
        EXPECT_FALSE(w->NastavButton->isVisible());
        EXPECT_EQ(ui::helpContext(w.get()), 36);
        EXPECT_EQ(w->ComboBox1->currentText(), QDir::toNativeSeparators(root.path() + QStringLiteral("/Banka.txt")));
        EXPECT_EQ(w->ComboBox2->currentText(), QString());
        EXPECT_EQ(w->CopyButton->toolTip(), QStringLiteral("Přenese příkazy do souboru"));
        EXPECT_EQ(w->PridaniButton->text(), QStringLiteral("Při&hrání příkazů"));
        w->reject();
    }
    textFormat(false);
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Elektronický přenos příkazů - ABO"));
    EXPECT_TRUE(w->NastavButton->isVisible());
    EXPECT_EQ(ui::helpContext(w.get()), 100);
    EXPECT_TRUE(w->ComboBox1->currentText().endsWith(QStringLiteral("Banka.kpc")));
    w->reject();
}

TEST_F(QueueWindowTest, ARunAsksForTheFileWritesItAndEmptiesTheQueueOnlyOnYes)
{
    const qint64 a = queue(100);
    queue(250.5, QDate(2004, 3, 22));
    auto w = window();
    w->ComboBox1->setEditText(path(QStringLiteral("prvni.txt")));

    // No to the first question: nothing happens.
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prvni.txt"))));
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Opravdu přenést příkazy do souboru ") + path(QStringLiteral("prvni.txt"))});

    // Yes, then No to the bank program question: file written, rows numbered and kept.
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    QFile file(path(QStringLiteral("prvni.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.size(), 3); // two lines ending in CR LF
    EXPECT_TRUE(lines[0].contains("250.50") && lines[1].contains("100.00")); // due-date order
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Byly příkazy vpořádku načteny do bankovního programu ?"));
    EXPECT_EQ(rows(), 2);
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), a));
    EXPECT_EQ(dm.MbanRd->asInteger(), 2);
    EXPECT_TRUE(w->isVisible());

    // Yes to both: the queue is empty and the window closes.
    w->CopyButtonClick();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
}

TEST_F(QueueWindowTest, ABankFileOverATableOrTheRegistryIsRefusedBeforeAnything)
{
    queue(100);
    auto w = window();
    for (const QString &target : {dm.Mban.filePath(), QDir(root.path()).filePath(QStringLiteral("Data.DB"))}) {
        QFile before(dm.Mban.filePath());
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        const qsizetype shown = msg.texts().size();
        w->ComboBox1->setEditText(target);
        w->CopyButtonClick();
        ASSERT_EQ(msg.texts().size(), shown + 1) << qPrintable(target);
        EXPECT_TRUE(msg.texts().last().contains(QStringLiteral("patří k datům programu"))) << qPrintable(msg.texts().last());
        QFile after(dm.Mban.filePath());
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        EXPECT_EQ(rows(), 1);
    }
    w->reject();
}

TEST_F(QueueWindowTest, AnEmptyQueueWritesNoFileButTheQuestionIsAsked)
{
    auto w = window();
    w->ComboBox1->setEditText(path(QStringLiteral("prazdna.txt")));
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prazdna.txt"))));
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Byly příkazy vpořádku načteny do bankovního programu ?"));
    w->reject();
}

TEST_F(QueueWindowTest, TheBankProgramStartsOncePerOpeningAndAMissingOneIsSaid)
{
    queue(100);
    const QString bank = program();
    {
        auto w = window();
        w->ComboBox1->setEditText(path(QStringLiteral("a.txt")));
        w->ComboBox2->setEditText(bank);
        for (int run = 0; run < 2; ++run) {
            msg.answer(ui::MsgAnswer::Yes);
            msg.answer(ui::MsgAnswer::No);
            w->CopyButtonClick();
        }
        EXPECT_EQ(started, QStringList{bank});
        w->reject();
    }
    // A new opening starts it again; a program that is not there is said after the file was
    // written, and the question still follows.
    started.clear();
    auto w = window();
    w->ComboBox1->setEditText(path(QStringLiteral("b.txt")));
    w->ComboBox2->setEditText(root.path() + QStringLiteral("/chybi/bank.exe"));
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("b.txt"))));
    EXPECT_TRUE(started.isEmpty());
    const QStringList texts = msg.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("Bankovní program ") + root.path() + QStringLiteral("/chybi/bank.exe nebyl nalezen."));
    EXPECT_EQ(texts.last(), QStringLiteral("Byly příkazy vpořádku načteny do bankovního programu ?"));
    w->reject();
}

TEST_F(QueueWindowTest, AFileThatCannotBeMadeKeepsTheQueueAndTheEarlierFile)
{
    queue(100);
    const QString blocked = QDir(root.path()).filePath(QStringLiteral("soubor"));
    QFile(blocked).open(QIODevice::WriteOnly); // a file where the folder should be
    auto w = window();
    const QString target = blocked + QStringLiteral("/Banka.txt");
    w->ComboBox1->setEditText(target);
    msg.answer(ui::MsgAnswer::Yes);
    w->CopyButtonClick();
    EXPECT_EQ(msg.shown().back().kind, ui::MsgKind::Error);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Soubor ") + target + QStringLiteral(" nelze vytvořit."));
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(w->isVisible());
    w->reject();
}

TEST_F(QueueWindowTest, RowsFailingTheBanksChecksAreListedBeforeTheFileIsWritten)
{
    queue(100, QDate(2004, 3, 25), QStringLiteral("123456789"));
    auto w = window();
    w->ComboBox1->setEditText(path(QStringLiteral("c.txt")));
    msg.answer(ui::MsgAnswer::Yes); // the file
    msg.answer(ui::MsgAnswer::No);  // not anyway
    w->CopyButtonClick();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.txt"))));
    const QString question = msg.texts().last();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Tyto příkazy nevyhovují kontrolám bank:\n"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Cu2 „123456789“: Číslo účtu nevyhovuje kontrole modulo 11.")));
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::Yes); // anyway
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("c.txt"))));
    // The grid marks the cell.
    EXPECT_EQ(w->DBGridMban->cellWarning(0, 3), QStringLiteral("Číslo účtu nevyhovuje kontrole modulo 11."));
    EXPECT_EQ(w->DBGridMban->cellWarning(0, 1), QString());
    w->reject();
}

TEST_F(QueueWindowTest, ARowNoBankFileCanCarryIsRefusedWithoutTheQuestion)
{
    queue(0); // nothing to pay: may be written anyway
    const qint64 noCode = queue(100);
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), noCode));
    dm.Mban.edit();
    dm.MbanKod->clear();
    dm.Mban.post();
    auto w = window();
    w->ComboBox1->setEditText(path(QStringLiteral("d.txt")));
    msg.answer(ui::MsgAnswer::Yes); // the file
    w->CopyButtonClick();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("d.txt"))));
    EXPECT_EQ(msg.shown().back().kind, ui::MsgKind::Error);
    const QString listed = msg.texts().last();
    EXPECT_TRUE(listed.contains(QStringLiteral("Ca „0,00“: Částka musí být větší než nula."))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("řádek %1, Kod „“: Chybí kód banky protiúčtu: banka by konstantní symbol "
                                               "přečetla jako kód banky. (nelze zapsat)")
                                    .arg(noCode)))
        << listed.toStdString();
    // With the code given, the rest is the user's to decide.
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), noCode));
    dm.Mban.edit();
    dm.MbanKod->setAsString(QStringLiteral("0800"));
    dm.Mban.post();
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::Yes); // anyway
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("d.txt"))));
    w->reject();
}

TEST_F(QueueWindowTest, EachBoxRemembersTwentyPathsMostRecentFirst)
{
    for (int i = 1; i <= 21; ++i) {
        auto w = window();
        w->ComboBox1->setEditText(path(QStringLiteral("f%1.txt").arg(i)));
        if (i == 1) w->ComboBox2->setEditText(QStringLiteral("/opt/banka/bank"));
        w->reject();
    }
    EXPECT_EQ(iniValue(QStringLiteral("Banka"), QStringLiteral("0")), path(QStringLiteral("f21.txt")));
    EXPECT_EQ(iniValue(QStringLiteral("Banka"), QStringLiteral("19")), path(QStringLiteral("f2.txt")));
    EXPECT_EQ(iniValue(QStringLiteral("Banka"), QStringLiteral("20")), QStringLiteral("<none>"));
    EXPECT_EQ(iniValue(QStringLiteral("Bankah"), QStringLiteral("0")), QStringLiteral("/opt/banka/bank"));
    // Choosing one again moves it to the top; the box shows the most recent.
    {
        auto w = window();
        EXPECT_EQ(w->ComboBox1->count(), 20);
        EXPECT_EQ(w->ComboBox1->currentText(), path(QStringLiteral("f21.txt")));
        w->ComboBox1->setCurrentIndex(10);
        w->reject();
    }
    EXPECT_EQ(iniValue(QStringLiteral("Banka"), QStringLiteral("0")), path(QStringLiteral("f11.txt")));
    EXPECT_EQ(iniValue(QStringLiteral("Banka"), QStringLiteral("1")), path(QStringLiteral("f21.txt")));
    // The ABO format keeps its own lists.
    textFormat(false);
    auto w = window();
    EXPECT_EQ(w->ComboBox1->count(), 0);
    w->reject();
}

TEST_F(QueueWindowTest, TheChoosersOfferTheFormatsNamesAndReplaceTheText)
{
    textFormat(false);
    transfer::QueueWindowHooks h = hooks();
    std::vector<transfer::FileChoice> offered;
    h.chooseFile = [&offered, this](const transfer::FileChoice &c, QWidget *) {
        offered.push_back(c);
        return offered.size() == 1 ? path(QStringLiteral("vybrany.kpc")) : QString();
    };
    transfer::TEbanForm w(dm, h);
    showActive(&w);
    w.ComboBox1->setEditText(root.path() + QStringLiteral("/Banka.kpc"));
    w.BitBtn1->click();
    w.BitBtn2->click();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].proposedName, QStringLiteral("Banka.kpc"));
    EXPECT_EQ(offered[0].selectedFilter, 1);
    EXPECT_EQ(offered[0].filters.value(1), QStringLiteral("textové soubory (*.kpc)"));
    EXPECT_EQ(offered[0].startFolder, root.path());
    EXPECT_EQ(offered[1].proposedName, QStringLiteral("HomeBank.exe"));
    EXPECT_EQ(offered[1].startFolder, QDir::homePath()); // no folder in the box
    EXPECT_EQ(w.ComboBox1->currentText(), path(QStringLiteral("vybrany.kpc")));
    EXPECT_EQ(w.ComboBox2->currentText(), QString()); // cancelled: unchanged
    w.reject();
}

TEST_F(QueueWindowTest, OtherDateMovesEveryRowWithoutTheRulesAndRefusesAnEmptyDate)
{
    dm.Mtt.edit();
    dm.MttZa1->setAsBoolean(true);
    dm.Mtt.post();
    const qint64 a = queue(100);
    const qint64 b = queue(200, QDate(2004, 4, 1));
    auto w = window();
    auto typeDate = [](transfer::TEhpzForm *f, const QString &text) {
        f->DBEditDpz->setFocus();
        f->DBEditDpz->selectAll();
        ui::typeText(text, f->DBEditDpz);
    };
    // An empty date: "OK" is refused with a message, the window stays; Storno changes nothing.
    bool stayedOpen = false;
    onModal<transfer::TEhpzForm>([&](transfer::TEhpzForm *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Jiný datum"));
        f->OKButton->click();
        stayedOpen = f->isVisible();
        f->StornoButton->click();
    });
    w->DatumButtonClick();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(msg.texts().contains(QStringLiteral("Zadejte datum.")));
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), a));
    EXPECT_EQ(dm.MbanDs->asDate(), QDate(2004, 3, 25));

    // A date older than today is put on every row as it is.
    QString weekday;
    onModal<transfer::TEhpzForm>([&](transfer::TEhpzForm *f) {
        typeDate(f, QStringLiteral("1.3.2004"));
        ui::pressKey(Qt::Key_Tab, Qt::NoModifier, f->DBEditDpz);
        weekday = f->DBTextA->text();
        f->OKButton->click();
    });
    w->DatumButtonClick();
    EXPECT_EQ(weekday, QStringLiteral("pondělí"));
    for (qint64 id : {a, b}) {
        ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), id));
        EXPECT_EQ(dm.MbanDs->asDate(), QDate(2004, 3, 1)) << id;
    }
    EXPECT_EQ(status.panels[1].isEmpty(), false);
    w->reject();
    EXPECT_THROW(transfer::moveQueueToDate(dm, QDate()), std::invalid_argument);
}

TEST_F(QueueWindowTest, TheDateSearchFindsTheDayOrSaysItIsNotThere)
{
    queue(100, QDate(2004, 3, 22));
    const qint64 later = queue(200, QDate(2004, 4, 1));
    auto w = window();
    onModal<transfer::TFind7Form>([&](transfer::TFind7Form *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Vyhledávání podle datumu"));
        f->FindEdit->setText(QStringLiteral("25.3.2004"));
        f->NajdiButton->click();
        EXPECT_EQ(f->FindEdit->text(), QStringLiteral("25.03.2004"));
        f->reject();
    });
    ui::pressKey(Qt::Key_F3, Qt::NoModifier, w->DBGridMban);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Datum 25.03.2004 není zapsán v elektronickém přenosu příkazů."));
    EXPECT_EQ(dm.MbanID->asInteger(), later); // the nearest following row
    w->reject();
}

TEST_F(QueueWindowTest, TheKeysInsertEditSaveCancelAndDeleteRows)
{
    dm.Modf.edit();
    dm.ModfUh->setAsString(QStringLiteral("7"));
    dm.Modf.post();
    queue(100);
    auto w = window();
    // Insert: a new row in the grid with the payment code.
    ui::pressKey(Qt::Key_Insert, Qt::NoModifier, w->DBGridMban);
    EXPECT_EQ(dm.Mban.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MbanTp->asString(), QStringLiteral("7"));
    EXPECT_TRUE(w->DBGridMban->hasFocus());
    dm.MbanCu2->setAsString(kPayee);
    dm.MbanCa->setAsFloat(12.345);
    ui::pressKey(Qt::Key_F9, Qt::NoModifier, w->DBGridMban);
    EXPECT_EQ(dm.Mban.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.MbanCa->asFloat(), 12.35);    // rounded by the save rule
    EXPECT_EQ(dm.MbanDs->asDate(), QDate(2004, 3, 20)); // no date: today
    EXPECT_EQ(rows(), 2);
    // F4 edits the row; in a path box the focus stays there, elsewhere it goes to the grid.
    w->ComboBox1->setFocus();
    ui::pressKey(Qt::Key_F4, Qt::NoModifier, w->ComboBox1);
    EXPECT_EQ(dm.Mban.state(), db::DatasetState::Edit);
    EXPECT_TRUE(w->ComboBox1->hasFocus());
    dm.Mban.cancel();
    w->CopyButton->setFocus();
    ui::pressKey(Qt::Key_F4, Qt::NoModifier, w->CopyButton);
    EXPECT_EQ(dm.Mban.state(), db::DatasetState::Edit);
    EXPECT_TRUE(w->DBGridMban->hasFocus());
    ui::pressKey(Qt::Key_Escape, Qt::NoModifier, w->DBGridMban);
    EXPECT_EQ(dm.Mban.state(), db::DatasetState::Browse);
    EXPECT_TRUE(w->isVisible());
    // Ctrl+Y deletes without a question; Esc then closes.
    const int shown = int(msg.shown().size());
    ui::pressKey(Qt::Key_Y, Qt::ControlModifier, w->DBGridMban);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(int(msg.shown().size()), shown);
    ui::pressKey(Qt::Key_Escape, Qt::NoModifier, w->DBGridMban);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(QueueWindowTest, ABadValueInTheGridIsRefusedAndTheRowStaysInEdit)
{
    queue(100);
    auto w = window();
    QAbstractItemModel *model = w->DBGridMban->model();
    struct Case {
        int column;
        const char *text;
    };
    for (const Case &c : {Case{8, "12a"}, Case{9, "31.02.2004"}}) {
        const int shown = int(msg.shown().size());
        EXPECT_FALSE(model->setData(model->index(0, c.column), QString::fromUtf8(c.text), Qt::EditRole)) << c.text;
        ASSERT_EQ(int(msg.shown().size()), shown + 1) << c.text;
        EXPECT_EQ(msg.shown().back().kind, ui::MsgKind::Error);
        EXPECT_EQ(dm.Mban.state(), db::DatasetState::Edit) << c.text;
    }
    EXPECT_EQ(dm.MbanCa->asFloat(), 100.0);
    dm.Mban.cancel();
    w->reject();
}

TEST_F(QueueWindowTest, TheAboSettingsWindowKeepsTheIntervalAndWritesItsFourKeys)
{
    textFormat(false);
    transfer::TEbanaForm f(dm);
    showActive(&f);
    EXPECT_FALSE(f.CheckBoxInterval->isChecked()); // no key: off
    EXPECT_EQ(f.CheckBoxInterval->text(), QStringLiteral("ne"));
    EXPECT_EQ(f.EditFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(f.EditTo->text(), QStringLiteral("999"));
    f.CheckBoxInterval->click();
    EXPECT_EQ(f.CheckBoxInterval->text(), QStringLiteral("ano"));
    struct Case {
        const char *from, *to, *next, *shownFrom, *shownTo, *shownNext;
    };
    for (const Case &c : {Case{"5", "20", "3", "5", "20", "5"}, Case{"5", "20", "30", "5", "20", "20"},
                          Case{"x", "20", "30", "1", "20", "20"}, Case{"5", "", "y", "5", "999", "5"}}) {
        f.EditFrom->setText(QString::fromUtf8(c.from));
        f.EditTo->setText(QString::fromUtf8(c.to));
        f.EditCislo->setText(QString::fromUtf8(c.next));
        f.EditFromExit();
        f.EditToExit();
        f.EditCisloExit();
        EXPECT_EQ(f.EditFrom->text(), QString::fromUtf8(c.shownFrom)) << c.from;
        EXPECT_EQ(f.EditTo->text(), QString::fromUtf8(c.shownTo)) << c.to;
        EXPECT_EQ(f.EditCislo->text(), QString::fromUtf8(c.shownNext)) << c.next;
    }
    f.EditFrom->setText(QStringLiteral("2"));
    f.EditTo->setText(QStringLiteral("9"));
    f.EditCislo->setText(QStringLiteral("4"));
    f.DBCheckBoxZ1->click();
    f.OKButton->click();
    EXPECT_EQ(iniValue(QStringLiteral("BankaABO"), QStringLiteral("UcetniSoubory")), QStringLiteral("1"));
    EXPECT_EQ(iniValue(QStringLiteral("BankaABO"), QStringLiteral("UcetniSouboryOd")), QStringLiteral("2"));
    EXPECT_EQ(iniValue(QStringLiteral("BankaABO"), QStringLiteral("UcetniSouboryDo")), QStringLiteral("9"));
    EXPECT_EQ(iniValue(QStringLiteral("BankaABO"), QStringLiteral("CisloProPrikaz")), QStringLiteral("4"));
    EXPECT_TRUE(dm.MttZ1->asBoolean());
}

TEST_F(QueueWindowTest, AnAboRunWithTheListSettingShowsTheGroupsInThePreview)
{
    textFormat(false);
    dm.Mtt.edit();
    dm.MttZ1->setAsBoolean(true);
    dm.Mtt.post();
    queue(100);
    queue(50);
    queue(7, QDate(2004, 4, 1));
    auto w = window();
    w->ComboBox1->setEditText(path(QStringLiteral("abo.kpc")));
    QString text;
    ModalAnswers answers([&text](QDialog *d) {
        if (auto *p = qobject_cast<print::TPrevForm *>(d)) text = p->document().toText();
        d->reject();
    });
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::No);
    w->CopyButtonClick();
    EXPECT_EQ(aboLists, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("CELKEM"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("150,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("7,00"))) << text.toStdString();
    w->reject();
}

} // namespace

namespace {

// The variant of the transferred orders: queue rows of orders 1 and 2 and one of no order.
class TransferredQueueTest : public QueueWindowTest {
protected:
    void SetUp() override
    {
        QueueWindowTest::SetUp();
        dm.Mtt.edit();
        dm.MttZak->setAsBoolean(true);
        dm.Mtt.post();
        transfer::closeQueue(dm);
        transfer::openQueue(dm); // entry order in transfer mode
        if (!dm.Pmdf.active()) dm.Pmdf.open();
        for (int cislo : {1, 2}) {
            dm.Pmdf.append();
            dm.PmdfCislo->setAsInteger(cislo);
            dm.Pmdf.post();
        }
        loose = queue(5);
        first1 = queued(10, 1);
        queued(11, 1);
        first2 = queued(20, 2);
    }
    qint64 queued(double amount, int cislo)
    {
        const qint64 id = queue(amount);
        dm.Mban.edit();
        dm.MbanCislo->setAsInteger(cislo);
        dm.Mban.post();
        return id;
    }
    std::vector<qint64> queueIds()
    {
        std::vector<qint64> ids;
        dm.Mban.refresh();
        for (dm.Mban.first(); !dm.Mban.eof(); dm.Mban.next()) ids.push_back(dm.MbanID->asInteger());
        return ids;
    }
    int orders()
    {
        dm.Pmdf.refresh();
        return dm.Pmdf.recordCount();
    }
    qint64 loose = 0, first1 = 0, first2 = 0;
};

TEST_F(TransferredQueueTest, ReadOnlyRowsOnlyMovingKeysAndTheOrderOfTheRowLeftOn)
{
    int positioned = 0;
    onModal<transfer::TEbanForm>([&](transfer::TEbanForm *w) {
        positioned = int(dm.MbanID->asInteger());
        EXPECT_EQ(w->kind(), transfer::QueueKind::TransferredOrders);
        EXPECT_TRUE(w->DBGridMban->gridReadOnly());
        EXPECT_FALSE(w->PridaniButton->isVisible());
        EXPECT_FALSE(w->DatumButton->isVisible());
        EXPECT_TRUE(w->VymazatButton->isVisible());
        EXPECT_FALSE(w->DBNavigator->isButtonVisible(ui::TDBNavigator::Insert));
        for (Qt::Key key : {Qt::Key_Insert, Qt::Key_F2, Qt::Key_F4, Qt::Key_F3}) ui::pressKey(key, Qt::NoModifier, w->DBGridMban);
        ui::pressKey(Qt::Key_Y, Qt::ControlModifier, w->DBGridMban);
        EXPECT_EQ(dm.Mban.state(), db::DatasetState::Browse);
        EXPECT_EQ(queueIds().size(), 4u);
        ui::pressKey(Qt::Key_End, Qt::ControlModifier, w->DBGridMban); // the last row: order 2
        ui::pressKey(Qt::Key_Escape, Qt::NoModifier, w->DBGridMban);
    });
    EXPECT_EQ(transfer::showTransferredQueueWindow(dm, hooks(), 1), 2);
    EXPECT_EQ(positioned, first1);
}

TEST_F(TransferredQueueTest, DeletingARowOfNoOrderAnOrderAndEverything)
{
    transfer::TEbanForm w(dm, hooks(), nullptr, transfer::QueueKind::TransferredOrders);
    showActive(&w);
    // A row of no order goes alone.
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), loose));
    msg.answer(ui::MsgAnswer::Yes);
    w.VymazatButtonClick();
    EXPECT_EQ(queueIds(), (std::vector<qint64>{first1, first1 + 1, first2}));
    EXPECT_EQ(orders(), 2);
    EXPECT_EQ(status.panels[0], QStringLiteral("Vybraný příkaz byl vymazán."));
    // A row of order 1 takes the whole order with it; No changes nothing.
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), first1 + 1));
    msg.answer(ui::MsgAnswer::No);
    w.VymazatButtonClick();
    EXPECT_EQ(queueIds().size(), 3u);
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("ID"), first1 + 1));
    msg.answer(ui::MsgAnswer::Yes);
    w.VymazatButtonClick();
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Opravdu vymazat vybraný příkaz ?"));
    EXPECT_EQ(queueIds(), std::vector<qint64>{first2});
    EXPECT_EQ(orders(), 1);
    // Everything, rows of no order too.
    queue(1);
    msg.answer(ui::MsgAnswer::Yes);
    w.VymazatVseButtonClick();
    EXPECT_TRUE(queueIds().empty());
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(status.panels[0], QStringLiteral("Všechny příkazy byly vymazány."));
    // Nothing left: said, nothing asked.
    const size_t shown = msg.shown().size();
    w.VymazatButtonClick();
    w.VymazatVseButtonClick();
    ASSERT_EQ(msg.shown().size(), shown + 2);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Ve výběru není žádný příkaz."));
    w.reject();
}

} // namespace

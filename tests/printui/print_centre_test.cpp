// The print centre driven offscreen: pages by caller, the tree, the preview and print
// sequence with a recording printer, the split and unpaid windows, the printer and picture
// settings.
#include "orders/orders_fixture.h"

#include "print/preview_window.h"
#include "print/print_centre.h"
#include "print/obligations_page.h"
#include "print/orders_page.h"
#include "print/picture_page.h"
#include "print/print_centre_window.h"
#include "platform/ui/test_keys.h"
#include "print/printer_page.h"
#include "print/report_tree.h"
#include "print/split_window.h"
#include "print/unpaid_window.h"

#include "platform/ini/ini_file.h"
#include "platform/report/report_document.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Printers that record what was sent to them.
class RecordingPrinters : public ui::PrinterSystem {
public:
    QStringList names{QStringLiteral("Laser"), QStringLiteral("Fax1")};
    QString defaultName = QStringLiteral("Laser");
    struct Sent {
        QString printer;
        int copies;
        int pages;
        QString text;
    };
    std::vector<Sent> sent;
    bool works = true;
    std::optional<QString> setupAnswer;
    std::function<void()> duringSetup; // what happens while the setup dialog is open

    QStringList printerNames() const override { return names; }
    QString defaultPrinter() const override { return defaultName; }
    bool print(const report::Document &doc, const QString &printer, int copies) override
    {
        const QString target = printer.isEmpty() ? defaultName : printer;
        if (!works || !names.contains(target)) return false;
        sent.push_back({target, copies, doc.pageCount(), doc.toText()});
        return true;
    }
    std::optional<QString> setup(const QString &, QWidget *) override
    {
        if (duringSetup) duringSetup();
        return setupAnswer;
    }
};

class PrintCentreTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        ui::setPrinters(&printers);
        ui::setCurrentPrinter(QString());
        account(1, 0);
        account(2, 0);
    }
    void TearDown() override
    {
        form.reset();
        ui::setPrinters(nullptr);
        ui::setCurrentPrinter(QString());
        print::setQueueWindowOpener(nullptr);
        OrdersTest::TearDown();
    }
    // A payment of the print run of 22 March 2004 from own account pc.
    void runPayment(const QString &name, double amount, int pc = 1, const QDate &d3 = QDate(2004, 3, 22))
    {
        dm.Mbz.append();
        dm.MbzNa->setAsString(name);
        dm.MbzCu->setAsString(QStringLiteral("1000000009"));
        dm.MbzKb->setAsString(QStringLiteral("0300"));
        dm.MbzCa->setAsFloat(amount);
        dm.MbzPc->setAsInteger(pc);
        dm.MbzD1->setAsDate(d3.addDays(2));
        dm.MbzD3->setAsDate(d3);
        dm.Mbz.post();
    }
    // The run of 22 March 2004 from account 1, the list period March 2004.
    void runSettings(const QDate &dz = QDate(2004, 3, 22))
    {
        dm.Mtt.edit();
        if (dz.isValid()) dm.MttDz->setAsDate(dz);
        else dm.MttDz->clear();
        dm.MttPc->setAsInteger(1);
        dm.MttDs->setAsDate(QDate(2004, 3, 1));
        dm.MttDk->setAsDate(QDate(2004, 3, 31));
        dm.MttDzh->setAsDate(QDate(2004, 1, 1));
        dm.MttDkh->setAsDate(QDate(2004, 12, 31));
        dm.Mtt.post();
    }
    print::TEmtfForm &open(int pageChoice = 2)
    {
        form.reset();
        form = std::make_unique<print::TEmtfForm>(dm, pageChoice);
        form->popupClosingMenu = [this](QMenu *, const QPoint &at) {
            menuShownAt.push_back(at);
            return chosenFromMenu;
        };
        showActive(form.get());
        return *form;
    }
    // Runs the preview of a node; returns the page count the preview window showed (-1: none).
    int preview(int node)
    {
        form->selectNode(node);
        previewText.clear();
        int pages = -1;
        ModalAnswers answers([&pages](QDialog *w) {
            if (auto *p = qobject_cast<print::TPrevForm *>(w)) {
                pages = p->document().pageCount();
                previewText = p->document().toText();
            }
            w->reject();
        });
        form->OrdersPageBody->NahledButton->click();
        return pages;
    }
    QString iniValue(const QString &section, const QString &key)
    {
        ini::IniFile f(ui::dataSetIni());
        f.load();
        return f.value(section, key, QStringLiteral("<none>"));
    }
    void setIni(const QString &section, const QString &key, const QString &value)
    {
        ini::IniFile f(ui::dataSetIni());
        f.load();
        f.setValue(section, key, value);
        f.save();
    }

    RecordingPrinters printers;
    std::unique_ptr<print::TEmtfForm> form;
    std::vector<QPoint> menuShownAt;
    QAction *chosenFromMenu = nullptr;
    static inline QString previewText;
};

TEST_F(PrintCentreTest, OpensOnThePageOfItsCallerAndTheStoredPage)
{
    struct Case {
        int choice;
        QString stored;   // "AktivniStranka"
        bool zak;         // "Přenos příkazů"
        int page;
    } cases[] = {
        {2, "3", true, print::TEmtfForm::OrdersPage},
        {3, "1", false, print::TEmtfForm::ObligationsPage},
        {4, "1", true, print::TEmtfForm::TransferPage},
        {4, "1", false, print::TEmtfForm::OrdersPage},
        {1, "2", false, print::TEmtfForm::ObligationsPage},
        {1, "3", true, print::TEmtfForm::TransferPage},
        {1, "3", false, print::TEmtfForm::OrdersPage},
        {1, "", false, print::TEmtfForm::OrdersPage},
    };
    for (const Case &c : cases) {
        form.reset();
        dm.Mtt.edit();
        dm.MttZak->setAsBoolean(c.zak);
        dm.Mtt.post();
        setIni(QStringLiteral("Tisk"), QStringLiteral("AktivniStranka"), c.stored);
        open(c.choice);
        EXPECT_EQ(form->PageControl->currentIndex(), c.page) << c.choice << " " << c.stored.toStdString();
        EXPECT_EQ(form->PageControl->isTabVisible(print::TEmtfForm::TransferPage), c.zak);
        if (c.page == print::TEmtfForm::OrdersPage) {
            EXPECT_EQ(focused(), form->OrdersPageBody->TreeView1);
        }
        form->reject();
    }
}

TEST_F(PrintCentreTest, ClosingStoresTheActivePageAndThePosition)
{
    open(2);
    form->PageControl->setCurrentIndex(print::TEmtfForm::ObligationsPage);
    form->move(150, 120);
    form->reject();
    EXPECT_EQ(iniValue(QStringLiteral("Tisk"), QStringLiteral("AktivniStranka")), QStringLiteral("2"));
    EXPECT_NE(iniValue(QStringLiteral("Tisk"), QStringLiteral("Tisk2Top")), QStringLiteral("<none>"));
    // The printer page leaves the stored page as it was.
    open(1);
    EXPECT_EQ(form->PageControl->currentIndex(), print::TEmtfForm::ObligationsPage);
    form->PageControl->setCurrentIndex(print::TEmtfForm::PrinterPage);
    EXPECT_FALSE(form->NeuhrazeneButton->isEnabled());
    EXPECT_FALSE(form->PlatbyButton->isEnabled());
    form->reject();
    EXPECT_EQ(iniValue(QStringLiteral("Tisk"), QStringLiteral("AktivniStranka")), QStringLiteral("2"));
}

TEST_F(PrintCentreTest, LeavesEnableThePreviewGroupsDoNothingAndTheNotebookFollows)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    open(2);
    for (int node : {0, 4, 8}) {
        form->selectNode(node);
        EXPECT_FALSE(form->OrdersPageBody->NahledButton->isEnabled()) << node;
        EXPECT_FALSE(form->OrdersPageBody->TiskButton->isEnabled()) << node;
        ModalAnswers answers([](QDialog *w) { w->reject(); });
        ui::pressKey(Qt::Key_F6, Qt::NoModifier, form->OrdersPageBody->TreeView1);
        form->OrdersPageBody->TreeView1->itemDoubleClicked(form->OrdersPageBody->TreeView1->currentItem(), 0);
        EXPECT_TRUE(answers.opened.empty()) << node;
    }
    EXPECT_TRUE(menuShownAt.empty());
    form->selectNode(1);
    EXPECT_TRUE(form->OrdersPageBody->NahledButton->isEnabled());
    EXPECT_EQ(form->OrdersPageBody->Notebook1->currentWidget(), form->OrdersPageBody->PagePrikaz1);
    form->selectNode(10);
    EXPECT_EQ(form->OrdersPageBody->Notebook1->currentWidget(), form->OrdersPageBody->PageTisky);
    form->reject();

    // Paying from one account: the settings page without the own-account pick.
    setting(dm.ModfJu, true);
    open(2);
    form->selectNode(5);
    EXPECT_EQ(form->OrdersPageBody->Notebook1->currentWidget(), form->OrdersPageBody->PagePrikaz2);
    EXPECT_TRUE(form->OrdersPageBody->DBEditPc2->isReadOnly());
}

TEST_F(PrintCentreTest, PreviewsReachThePreviewWindowAndOrdersOfferTheClosingMenu)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    runPayment(QStringLiteral("Beta"), 250.5);
    runPayment(QStringLiteral("Jiný účet"), 7.77, 2);
    open(2);
    EXPECT_GE(preview(1), 1);
    EXPECT_TRUE(previewText.contains(QStringLiteral("| 100.00")));
    EXPECT_TRUE(previewText.contains(QStringLiteral("| 250.50")));
    EXPECT_FALSE(previewText.contains(QStringLiteral("| 7.77"))); // another own account
    ASSERT_EQ(menuShownAt.size(), 1u);
    EXPECT_EQ(menuShownAt[0].y() - form->geometry().top(), 1 * 16 + 68);
    EXPECT_EQ(preview(5), 1);
    EXPECT_TRUE(previewText.contains(QStringLiteral("350.50")) || previewText.contains(QStringLiteral("350,50")));
    EXPECT_EQ(menuShownAt.size(), 2u);
    EXPECT_EQ(preview(9), 1); // the book of orders: its title on one page, no closing menu
    EXPECT_EQ(menuShownAt.size(), 2u);
    EXPECT_EQ(form->lastNode(), 9);
    EXPECT_TRUE(status.panels[0].isEmpty());
    EXPECT_TRUE(form->OrdersPageBody->NahledButton->isEnabled());
}

TEST_F(PrintCentreTest, AnEmptyDateStopsBeforeAnythingIsPreparedAndShowsWhereItIsMissing)
{
    runSettings(QDate());
    dm.Mtt.edit();
    dm.MttDk->clear();
    dm.MttDkh->clear();
    dm.Mtt.post();
    runPayment(QStringLiteral("Alfa"), 100);
    open(2);
    EXPECT_EQ(preview(9), -1);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Zadejte datum - Velorad"));
    EXPECT_EQ(preview(1), -1);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Zadejte datum - Velorad"));
    EXPECT_TRUE(menuShownAt.empty());
    EXPECT_TRUE(status.panels[0].isEmpty());
    EXPECT_TRUE(form->OrdersPageBody->TiskButton->isEnabled());
    // The page of the missing date is shown with the focus in it; what was typed stays.
    EXPECT_EQ(focused(), form->OrdersPageBody->DBEditDz);
    ui::typeText(QStringLiteral("22.3."));
    EXPECT_EQ(preview(1), -1);
    EXPECT_EQ(dm.MttDz->asDate(), QDate(2004, 3, 22));
    EXPECT_EQ(form->OrdersPageBody->Notebook1->currentWidget(), form->OrdersPageBody->PageTisky);
    EXPECT_EQ(focused(), form->OrdersPageBody->DBEditDk);
    ui::typeText(QStringLiteral("31.3."));
    EXPECT_EQ(preview(1), -1);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Zadejte datum - závazky"));
    EXPECT_EQ(form->PageControl->currentIndex(), print::TEmtfForm::ObligationsPage);
    EXPECT_TRUE(focused() == form->ObligationsPageBody->DBEditDkh || focused() == form->ObligationsPageBody->DBEditDkh1);
    ui::typeText(QStringLiteral("31.12."));
    form->PageControl->setCurrentIndex(print::TEmtfForm::OrdersPage);
    EXPECT_GE(preview(1), 1);
    EXPECT_EQ(menuShownAt.size(), 1u);
    EXPECT_TRUE(printers.sent.empty());
}

// The hand-over date is asked for only by the reports whose form shows it: the orders. The lists
// of the orders page and the obligation reports preview while it is empty, as their pdf and
// csv commands do; their own dates are still checked.
TEST_F(PrintCentreTest, EveryReportAsksForAnEmptyDateOfTheRunWhereItIsTyped)
{
    runSettings(QDate());
    runPayment(QStringLiteral("Alfa"), 100);
    open(2);
    // Whatever report was chosen, the empty hand-over date is asked for, with the focus in its field.
    for (int node : {1, 9, 11, 12}) {
        EXPECT_EQ(preview(node), -1) << node;
        EXPECT_EQ(msg.texts().last(), QStringLiteral("Zadejte datum - Velorad")) << node;
        EXPECT_EQ(focused(), form->OrdersPageBody->DBEditDz) << node;
    }
    EXPECT_TRUE(menuShownAt.empty());
    const qsizetype asked = msg.texts().size();
    form->PageControl->setCurrentIndex(print::TEmtfForm::ObligationsPage);
    form->ObligationsPageBody->selectNode(2);
    form->ObligationsPageBody->PreviewButton1->click();
    ASSERT_EQ(msg.texts().size(), asked + 1);
    EXPECT_EQ(form->PageControl->currentIndex(), print::TEmtfForm::OrdersPage);
    EXPECT_EQ(focused(), form->OrdersPageBody->DBEditDz);

    // With the hand-over date typed, an empty period of the lists is shown on its page.
    {
        const auto typing = data::program().hold(data::Switch::PrintCentreChecksSuspended);
        dm.Mtt.edit();
        dm.MttDz->setValue(QDate(2026, 12, 15));
        dm.MttDs->clear();
        dm.Mtt.post();
    }
    EXPECT_EQ(preview(9), -1);
    ASSERT_EQ(msg.texts().size(), asked + 2);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Zadejte datum - Velorad"));
    EXPECT_EQ(form->OrdersPageBody->Notebook1->currentWidget(), form->OrdersPageBody->PageTisky);
    EXPECT_EQ(form->focusWidget(), form->OrdersPageBody->DBEditDs);
}

TEST_F(PrintCentreTest, WithoutPrinterSupportCopiesAreSentOneByOne)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    dm.Mtt.edit();
    dm.MttKop->setAsInteger(3);
    dm.MttPk->setAsBoolean(false);
    dm.Mtt.post();
    open(2);
    form->selectNode(1);
    form->OrdersPageBody->TiskButton->click();
    ASSERT_EQ(printers.sent.size(), 3u);
    for (const auto &s : printers.sent) {
        EXPECT_EQ(s.copies, 1);
        EXPECT_EQ(s.printer, QStringLiteral("Laser"));
    }
    EXPECT_EQ(menuShownAt.size(), 1u);
    // With the printer making the copies the report goes once, asking for three.
    printers.sent.clear();
    dm.Mtt.edit();
    dm.MttPk->setAsBoolean(true);
    dm.Mtt.post();
    form->OrdersPageBody->TiskButton->click();
    ASSERT_EQ(printers.sent.size(), 1u);
    EXPECT_EQ(printers.sent[0].copies, 3);
}

TEST_F(PrintCentreTest, AFaxCodeGoesToTheFaxInBoldAndAsksForThePrinterToo)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    setIni(QStringLiteral("Tisk"), QStringLiteral("Fax"), QStringLiteral("Fax1"));
    setIni(QStringLiteral("Tisk"), QStringLiteral("FaxAno"), QStringLiteral("1"));
    dm.Mtt.edit();
    dm.MttKod->setAsString(QStringLiteral("12"));
    dm.Mtt.post();
    ui::setCurrentPrinter(QStringLiteral("Laser"));
    open(2);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxFax->currentText(), QStringLiteral("Fax1"));
    form->selectNode(1);
    msg.answer(ui::MsgAnswer::Yes);
    form->OrdersPageBody->TiskButton->click();
    ASSERT_EQ(printers.sent.size(), 2u);
    EXPECT_EQ(printers.sent[0].printer, QStringLiteral("Fax1"));
    EXPECT_EQ(printers.sent[1].printer, QStringLiteral("Laser"));
    EXPECT_TRUE(printers.sent[0].text.contains(QStringLiteral("kód 12")));
    EXPECT_TRUE(printers.sent[0].text.contains(QStringLiteral("bold")) || printers.sent[0].text.contains(QStringLiteral("Bold")));
    EXPECT_TRUE(msg.texts().contains(QStringLiteral("Vytisknout tento příkaz i na tiskárně ?")));
    EXPECT_EQ(ui::currentPrinter(), QString()); // the default printer again, as the centre opened with
    // The form with the form code never goes to the fax and asks nothing.
    printers.sent.clear();
    const int asked = int(msg.shown().size());
    form->selectNode(2);
    form->OrdersPageBody->TiskButton->click();
    ASSERT_EQ(printers.sent.size(), 1u);
    EXPECT_EQ(printers.sent[0].printer, QStringLiteral("Laser"));
    EXPECT_EQ(int(msg.shown().size()), asked);
}

TEST_F(PrintCentreTest, NoPrinterAtAllStillPreviewsAndSaysSoOnPrint)
{
    printers.names.clear();
    printers.defaultName.clear();
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    open(2);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->count(), 0);
    EXPECT_GE(preview(1), 1);
    const size_t menus = menuShownAt.size();
    form->OrdersPageBody->TiskButton->click();
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Tiskárna není dostupná."));
    EXPECT_EQ(menuShownAt.size(), menus);
    EXPECT_TRUE(status.panels[0].isEmpty());
}

TEST_F(PrintCentreTest, TheSplitLeavesAPaymentOutOfTheRunAndTheCount)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    runPayment(QStringLiteral("Beta"), 200);
    open(2);
    QString countInSplit;
    auto answers = std::make_unique<ModalAnswers>([this, &countInSplit](QDialog *w) {
        auto *split = qobject_cast<print::TEkp1Form *>(w);
        if (!split) return w->reject();
        EXPECT_EQ(status.panels[1], QStringLiteral("Tisk 2"));
        EXPECT_TRUE(split->DBNavigator1->isEnabled());
        split->DBGrid1->setFocus();
        dm.Mbz.locate(QStringLiteral("Na"), QStringLiteral("Beta"));
        split->DBCheckBoxO5->setFocus();
        split->DBCheckBoxO5->click();
        ui::storePendingEdits(split);
        dm.Mbz.post();
        countInSplit = status.panels[1];
        split->reject();
    });
    form->RozdeleniButton->click();
    answers.reset();
    EXPECT_EQ(countInSplit, QStringLiteral("Tisk 1"));
    EXPECT_TRUE(status.panels[1].isEmpty());
    EXPECT_FALSE(dm.Mbz.filtered());
    EXPECT_EQ(print::printRunCount(dm), 1);
    EXPECT_GE(preview(1), 1) << msg.texts().join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(previewText.contains(QStringLiteral("| 100.00")));
    EXPECT_FALSE(previewText.contains(QStringLiteral("| 200.00")));
}

TEST_F(PrintCentreTest, TheUnpaidListSetsTheRunAndClearsTheBankOfAMissingAccount)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100, 2, QDate(2004, 3, 25));
    open(2);
    auto chooseFirst = [](QDialog *w) {
        if (auto *u = qobject_cast<print::TEkpForm *>(w)) {
            u->DBGrid1->setFocus();
            ui::pressKey(Qt::Key_Return, Qt::NoModifier, u->DBGrid1);
        } else {
            w->reject();
        }
    };
    {
        ModalAnswers answers(chooseFirst);
        form->NeuhrazeneButton->click();
    }
    EXPECT_EQ(dm.MttDz->asDate(), QDate(2004, 3, 25));
    EXPECT_EQ(dm.MttPc->asInteger(), 2);
    EXPECT_EQ(dm.MttBa->asString(), QStringLiteral("KB 2"));
    EXPECT_EQ(dm.MttCu->asString(), QStringLiteral("19-2"));
    EXPECT_FALSE(dm.MbzQr.active());
    // The own account deleted: the run keeps date and number, the bank texts are cleared.
    dm.Mtt.post();
    ASSERT_TRUE(dm.Mbzp.findKey({2}));
    dm.Mbzp.deleteRecord();
    {
        ModalAnswers answers(chooseFirst);
        form->NeuhrazeneButton->click();
    }
    EXPECT_EQ(dm.MttPc->asInteger(), 2);
    EXPECT_TRUE(dm.MttBa->isNull());
    EXPECT_TRUE(dm.MttCu->isNull());
}

TEST_F(PrintCentreTest, TheSplitAndUnpaidGridsShowValuesWholeAndTheirWindowsKeepTheirSize)
{
    // An own account with the longest number; payments with the widest values beside short ones.
    dm.Mbzp.append();
    dm.MbzpPc->setAsInteger(999);
    dm.MbzpBa->setAsString(QStringLiteral("Raiffeisenbank"));
    dm.MbzpCu->setAsString(QStringLiteral("000019-0123456789"));
    dm.MbzpKb->setAsString(QStringLiteral("5500"));
    dm.MbzpM->setAsString(QStringLiteral("CZK"));
    dm.Mbzp.post();
    runSettings();
    dm.Mtt.edit();
    dm.MttPc->setAsInteger(999);
    dm.Mtt.post();
    runPayment(QStringLiteral("Alfa"), 1, 999);
    runPayment(QStringLiteral("Stavební a obchodní společnost Jihomoravská a.s."), 9999999999.99, 999, QDate(2004, 12, 28));
    dm.Mbz.edit();
    dm.MbzCu->setAsString(QStringLiteral("123456-7890123456"));
    dm.MbzVs->setAsString(QStringLiteral("99999999999"));
    dm.MbzCui->setAsString(QStringLiteral("000019-0123456789"));
    dm.Mbz.post();
    dm.Mtt.edit();
    dm.MttDz->setAsDate(QDate(2004, 12, 28));
    dm.Mtt.post();
    const QStringList values = {QStringLiteral("Cu"), QStringLiteral("Vs"),  QStringLiteral("Ca"),  QStringLiteral("Mi"),
                                QStringLiteral("Kb"), QStringLiteral("Pc"), QStringLiteral("Cui"), QStringLiteral("Kbi")};
    print::beginSplit(dm);
    {
        print::TEkp1Form split(dm);
        showActive(&split);
        expectWholeColumns(*split.DBGrid1, values);
    }
    expectSizeKept([this]() { return std::make_unique<print::TEkp1Form>(dm); }, QStringLiteral("Rozdeleni"));
    print::endSplit(dm);
    print::openUnpaidList(dm);
    {
        print::TEkpForm unpaid(dm);
        showActive(&unpaid);
        EXPECT_EQ(unpaid.DBGrid1->model()->rowCount(), 2);
        expectWholeColumns(*unpaid.DBGrid1, QStringList{QStringLiteral("D3")} + values);
    }
    expectSizeKept([this]() { return std::make_unique<print::TEkpForm>(dm); }, QStringLiteral("NeuhrazenePlatby"));
    print::closeUnpaidList(dm);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PrintCentreTest, TheUnpaidDateSearchCompletesTheDateOrSaysItIsMissing)
{
    runPayment(QStringLiteral("Alfa"), 100, 1, QDate(2004, 3, 22));
    runPayment(QStringLiteral("Beta"), 100, 1, QDate(2004, 3, 25));
    print::openUnpaidList(dm);
    print::TFind6Form find(dm);
    find.FindEdit->setText(QStringLiteral("25.3"));
    find.find();
    EXPECT_EQ(find.FindEdit->text(), QStringLiteral("25.03.2004"));
    EXPECT_EQ(dm.MbzQrNa->asString(), QStringLiteral("Beta"));
    find.FindEdit->setText(QStringLiteral("24.3"));
    find.find();
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Datum 24.03.2004 není zapsán v neuhrazených platbách."));
    print::closeUnpaidList(dm);
}

QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

TEST_F(PrintCentreTest, APrinterInstalledWhileTheProgramRunsIsOfferedOnThePrinterPageAndInTheSetup)
{
    printers.names = {QStringLiteral("Laser")};
    print::VyberTisk1(dm, 2); // a company opened: the default printer is current
    open(2);
    EXPECT_EQ(items(form->PrinterPageBody->ComboBoxTiskarna), QStringList{QStringLiteral("Laser")});
    // A print service started after the program lists more printers; the page shows them.
    printers.names << QStringLiteral("Fax1") << QStringLiteral("Kancelář");
    form->PageControl->setCurrentIndex(print::TEmtfForm::PrinterPage);
    const QStringList three = {QStringLiteral("Laser"), QStringLiteral("Fax1"), QStringLiteral("Kancelář")};
    EXPECT_EQ(items(form->PrinterPageBody->ComboBoxTiskarna), three);
    EXPECT_EQ(items(form->PrinterPageBody->ComboBoxFax), three);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->currentText(), QStringLiteral("Laser"));
    // Read again on every showing of the page; the fax printer chosen stays chosen.
    form->PrinterPageBody->ComboBoxFax->setCurrentIndex(1);
    form->PageControl->setCurrentIndex(print::TEmtfForm::OrdersPage);
    printers.names.insert(0, QStringLiteral("Barevná"));
    form->PageControl->setCurrentIndex(print::TEmtfForm::PrinterPage);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->count(), 4);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->currentText(), QStringLiteral("Laser"));
    EXPECT_EQ(form->PrinterPageBody->ComboBoxFax->currentText(), QStringLiteral("Fax1"));
    // "Nastavení tisku": a printer that appears while the system's dialog is open is chosen there.
    printers.duringSetup = [this]() { printers.names << QStringLiteral("Nová"); };
    printers.setupAnswer = QStringLiteral("Nová");
    print::VyberTisk1(dm, 1, form.get());
    EXPECT_EQ(ui::currentPrinter(), QStringLiteral("Nová"));
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->count(), 5);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->currentText(), QStringLiteral("Nová"));
    EXPECT_EQ(form->PrinterPageBody->ComboBoxFax->currentText(), QStringLiteral("Fax1"));
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PrintCentreTest, PrinterAndPictureSettingsAreWrittenAndReadBack)
{
    setIni(QStringLiteral("Tisk"), QStringLiteral("Fax"), QStringLiteral("Starý fax"));
    open(2);
    // A new data set: F6 previews, normal font, the default printer, the two fax boxes ticked.
    EXPECT_TRUE(form->PrinterPageBody->RadioNahled->isChecked());
    EXPECT_EQ(form->PrinterPageBody->ListBoxPismo->currentRow(), 0);
    EXPECT_TRUE(form->PrinterPageBody->CheckBoxVychozi->isChecked());
    EXPECT_FALSE(form->PrinterPageBody->CheckBoxFaxAno->isChecked());
    EXPECT_TRUE(form->PrinterPageBody->CheckBoxFaxTucne->isChecked());
    EXPECT_TRUE(form->PrinterPageBody->CheckBoxFaxAuto->isChecked());
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->currentText(), QStringLiteral("Laser"));
    // The uninstalled fax printer was dropped.
    EXPECT_EQ(iniValue(QStringLiteral("Tisk"), QStringLiteral("Fax")), QString());
    EXPECT_EQ(form->PrinterPageBody->ComboBoxFax->currentIndex(), -1);

    form->PrinterPageBody->RadioTisk->setChecked(true);
    form->PrinterPageBody->ListBoxPismo->setCurrentRow(1);
    form->PrinterPageBody->CheckBoxVychozi->setChecked(false);
    form->PrinterPageBody->ComboBoxFax->setCurrentIndex(1);
    form->PrinterPageBody->CheckBoxFaxAno->setChecked(true);
    form->PicturePageBody->SpinZleva->setValue(12);
    form->PicturePageBody->SpinOdTextu->setValue(7);
    form->PicturePageBody->SpinMeritko->setValue(50);
    form->PrinterPageBody->ComboBoxTiskarna->setCurrentIndex(1);
    form->PrinterPageBody->ComboBoxTiskarna->activated(1); // the user's choice of "Fax1" as the printer
    EXPECT_EQ(ui::currentPrinter(), QStringLiteral("Fax1"));
    form->reject();
    const QString t = QStringLiteral("Tisk");
    EXPECT_EQ(iniValue(t, QStringLiteral("Tisk")), QStringLiteral("1"));
    EXPECT_EQ(iniValue(t, QStringLiteral("Pismo")), QStringLiteral("1"));
    EXPECT_EQ(iniValue(t, QStringLiteral("Vychozi")), QStringLiteral("0"));
    EXPECT_EQ(iniValue(t, QStringLiteral("Tiskarna")), QStringLiteral("Fax1"));
    EXPECT_EQ(iniValue(t, QStringLiteral("Fax")), QStringLiteral("Fax1"));
    EXPECT_EQ(iniValue(t, QStringLiteral("FaxAno")), QStringLiteral("1"));
    EXPECT_EQ(iniValue(t, QStringLiteral("ObrKonecZleva")), QStringLiteral("12"));
    EXPECT_EQ(iniValue(t, QStringLiteral("ObrKonecOdTextu")), QStringLiteral("7"));
    EXPECT_EQ(iniValue(t, QStringLiteral("ObrKonecMeritko")), QStringLiteral("50"));

    // Read back; the stored printer becomes current when the company is opened.
    ui::setCurrentPrinter(QString());
    print::VyberTisk1(dm, 2);
    EXPECT_EQ(ui::currentPrinter(), QStringLiteral("Fax1"));
    open(2);
    EXPECT_TRUE(form->PrinterPageBody->RadioTisk->isChecked());
    EXPECT_EQ(form->PrinterPageBody->ListBoxPismo->currentRow(), 1);
    EXPECT_FALSE(form->PrinterPageBody->CheckBoxVychozi->isChecked());
    EXPECT_EQ(form->PrinterPageBody->ComboBoxFax->currentText(), QStringLiteral("Fax1"));
    EXPECT_EQ(form->PicturePageBody->SpinMeritko->value(), 50);
    EXPECT_EQ(form->PrinterPageBody->ComboBoxTiskarna->currentText(), QStringLiteral("Fax1"));
    form->reject();

    // "Vychozi" ticked erases the stored name; the next opening uses the default printer.
    setIni(t, QStringLiteral("Vychozi"), QStringLiteral("1"));
    open(2);
    form->reject();
    EXPECT_EQ(iniValue(t, QStringLiteral("Tiskarna")), QString());
    print::VyberTisk1(dm, 2);
    EXPECT_EQ(ui::currentPrinter(), QString());
}

TEST_F(PrintCentreTest, ThePrinterSetupTakesThePrinterReportedWithItsPort)
{
    setIni(QStringLiteral("Tisk"), QStringLiteral("Vychozi"), QStringLiteral("0"));
    printers.setupAnswer = QStringLiteral("Fax1 on USB001");
    print::VyberTisk1(dm, 1);
    EXPECT_EQ(ui::currentPrinter(), QStringLiteral("Fax1"));
    EXPECT_EQ(iniValue(QStringLiteral("Tisk"), QStringLiteral("Tiskarna")), QStringLiteral("Fax1"));
    printers.setupAnswer.reset(); // cancelled: nothing changes
    print::VyberTisk1(dm, 1);
    EXPECT_EQ(ui::currentPrinter(), QStringLiteral("Fax1"));
}

TEST_F(PrintCentreTest, PicturesLoadScaleAndKeepTwentyInTheirHistory)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QStringList files;
    for (int i = 0; i < 21; ++i) {
        files << root.path() + QStringLiteral("/razitko%1.bmp").arg(i);
        ASSERT_TRUE(image.save(files.last(), "BMP"));
    }
    open(2);
    form->PicturePageBody->choosePictureFile = [&files](QWidget *, const QString &) { return files.first(); };
    form->PicturePageBody->SpinMeritko->setValue(150);
    form->PicturePageBody->SouborButton->click();
    EXPECT_EQ(form->PicturePageBody->SpinMeritko->value(), 100); // a chosen file starts at its natural size
    EXPECT_EQ(form->PicturePageBody->LabelSirka->text(), QStringLiteral("40"));
    form->PicturePageBody->SpinMeritko->setValue(50);
    EXPECT_EQ(form->PicturePageBody->LabelSirka->text(), QStringLiteral("20"));
    EXPECT_EQ(form->PicturePageBody->LabelVyska->text(), QStringLiteral("10"));
    form->PicturePageBody->SpinZleva->setValue(10);
    EXPECT_EQ(form->PicturePageBody->ImageObrazek->x(), 38);
    for (int i = 1; i < 21; ++i) form->PicturePageBody->pictureChosen(files[i]);
    form->reject();
    EXPECT_EQ(iniValue(QStringLiteral("Obr"), QStringLiteral("Pocet")), QStringLiteral("20"));
    EXPECT_EQ(iniValue(QStringLiteral("Obr"), QStringLiteral("0")), files[20]);
    EXPECT_EQ(iniValue(QStringLiteral("Obr"), QStringLiteral("19")), files[1]);

    // A typed file that cannot be read: the message, an empty picture, the settings usable.
    open(2);
    EXPECT_EQ(form->PicturePageBody->LabelSirka->text(), QStringLiteral("40")); // the newest file, loaded again
    form->PicturePageBody->ComboBoxSoubor->setEditText(QStringLiteral("/nikde/razitko.bmp"));
    form->PicturePageBody->loadTypedPicture();
    EXPECT_EQ(msg.texts().last(),
              QStringLiteral("Soubor /nikde/razitko.bmp\nneexistuje, nebo není dostupný na síťové jednotce."));
    EXPECT_EQ(form->PicturePageBody->LabelSirka->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->PicturePageBody->ComboBoxSoubor->currentText().isEmpty());
    msg.answer(ui::MsgAnswer::Yes);
    form->PicturePageBody->VymazatButton->click();
    form->reject();
    EXPECT_EQ(iniValue(QStringLiteral("Obr"), QStringLiteral("Pocet")), QStringLiteral("0"));
}

TEST_F(PrintCentreTest, LeavingTheFaxCodeSwitchesThePictureOn)
{
    open(2);
    form->OrdersPageBody->DBEditKod->setFocus();
    ui::typeText(QStringLiteral("12"));
    form->OrdersPageBody->DBEditVh->setFocus();
    EXPECT_TRUE(dm.MttObr->asBoolean());
    EXPECT_EQ(dm.MttKod->asString(), QStringLiteral("12"));
}

TEST_F(PrintCentreTest, PokracovatClosesWithOkAndTheFormatBoxFollowsItsField)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    open(2);
    EXPECT_EQ(form->DBCheckBoxBanka->text(), QStringLiteral("formát ABO"));
    form->DBCheckBoxBanka->click();
    EXPECT_EQ(form->DBCheckBoxBanka->text(), QStringLiteral("formát TXT"));
    EXPECT_FALSE(form->BankaButton->isEnabled()); // the queue window is not linked here
    chosenFromMenu = form->PokracovatEditace;
    preview(1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

} // namespace

namespace {

TEST_F(PrintCentreTest, ProgramSettingsReapplyTheNotebookAndTheTransferPage)
{
    open(2);
    form->selectNode(1);
    EXPECT_FALSE(form->PageControl->isTabVisible(print::TEmtfForm::TransferPage));
    // The hidden page is not reached by Ctrl+Tab either.
    for (int i = 0; i < form->PageControl->count(); ++i) {
        ui::pressKey(Qt::Key_Tab, Qt::ControlModifier, form->PageControl);
        EXPECT_NE(form->PageControl->currentIndex(), print::TEmtfForm::TransferPage) << i;
    }
    form->PageControl->setCurrentIndex(print::TEmtfForm::OrdersPage);
    bool checksSuspended = false;
    print::setProgramSettingsOpener([this, &checksSuspended](QWidget *) {
        checksSuspended = data::program().printCentreChecksSuspended();
        setting(dm.ModfJu, true);
        dm.Mtt.edit();
        dm.MttZak->setAsBoolean(true);
        dm.Mtt.post();
    });
    form->OrdersPageBody->ModifikaceButton->click();
    print::setProgramSettingsOpener(nullptr);
    EXPECT_TRUE(checksSuspended);
    EXPECT_FALSE(data::program().printCentreChecksSuspended());
    EXPECT_EQ(form->OrdersPageBody->Notebook1->currentWidget(), form->OrdersPageBody->PagePrikaz2);
    EXPECT_TRUE(form->PageControl->isTabVisible(print::TEmtfForm::TransferPage));
}

TEST_F(PrintCentreTest, F6PrintsWhenAskedToAndTheUnpaidListCanOpenAtOnce)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    open(2);
    form->PrinterPageBody->RadioTisk->setChecked(true);
    form->selectNode(5);
    form->OrdersPageBody->TreeView1->setFocus();
    ui::pressKey(Qt::Key_F6, Qt::NoModifier, form->OrdersPageBody->TreeView1);
    EXPECT_EQ(printers.sent.size(), 1u);
    form.reset();

    // After obligations were moved into orders the unpaid list opens by itself, once.
    std::vector<QString> opened;
    {
        ModalAnswers answers([](QDialog *w) { w->reject(); });
        form = std::make_unique<print::TEmtfForm>(dm, 1);
        form->askForUnpaidList();
        showActive(form.get());
        settle();
        QElapsedTimer waited;
        waited.start();
        while (answers.opened.empty() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        opened = answers.opened;
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("EkpForm"));
}

} // namespace

namespace {

TEST_F(PrintCentreTest, TheClosingMenuAsksFirstAndClosesTheRunIntoTheBooks)
{
    runSettings();
    runPayment(QStringLiteral("Alfa"), 100);
    runPayment(QStringLiteral("Beta"), 200);
    open(2);
    // "Ne" to "Opravdu provést ?" changes nothing.
    chosenFromMenu = form->ZapsatKnihy;
    msg.answer(ui::MsgAnswer::No);
    preview(1);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Opravdu provést ?"));
    EXPECT_EQ(print::printRunCount(dm), 2);
    // "Ano": the run goes into the books and its payments are cleared.
    msg.answer(ui::MsgAnswer::Yes);
    preview(1);
    EXPECT_EQ(print::printRunCount(dm), 0);
    EXPECT_EQ(dm.Mkf.recordCount(), 2);
    EXPECT_EQ(status.panels[0], QStringLiteral("Tisk byl zapsán do knihy příkazů."));
    EXPECT_TRUE(form->isVisible());
    // An empty run prints nothing, so there is nothing to close.
    const size_t menus = menuShownAt.size();
    EXPECT_EQ(preview(1), -1);
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Ve výběru není žádný příkaz."));
    EXPECT_EQ(menuShownAt.size(), menus);
}

} // namespace

namespace {

TEST_F(PrintCentreTest, TheObligationsPageRunsItsReportsAndPicksTheSupplier)
{
    runSettings();
    dm.Maz.open();
    dm.Maz.append();
    dm.MazNa->setAsString(QStringLiteral("Alfa Leasing"));
    dm.Maz.post();
    open(3);
    print::ObligationReportsPage *page = form->ObligationsPageBody;
    EXPECT_EQ(form->PageControl->currentIndex(), print::TEmtfForm::ObligationsPage);
    EXPECT_FALSE(form->PlatbyButton->isEnabled());
    for (int node : {0, 4, 9, 14}) {
        page->selectNode(node);
        EXPECT_FALSE(page->PreviewButton1->isEnabled()) << node;
    }
    page->selectNode(1);
    EXPECT_TRUE(page->PreviewButton1->isEnabled());
    EXPECT_EQ(page->Panels->currentWidget(), page->Uvod);
    page->selectNode(5);
    EXPECT_EQ(page->Panels->currentWidget(), page->Zavazky);
    // The supplier pick fills the supplier of the reports.
    print::setSupplierPicker([this](QWidget *) { return dm.Maz.locate(QStringLiteral("Na"), QStringLiteral("Alfa Leasing")); });
    ui::clickWidget(page->LabelNah);
    print::setSupplierPicker(nullptr);
    EXPECT_EQ(dm.MttNah->asString(), QStringLiteral("Alfa Leasing"));
    // A preview of a report, with its rows as CSV, and no closing menu.
    int pages = -1;
    bool csv = false;
    {
        ModalAnswers answers([&pages, &csv](QDialog *w) {
            if (auto *p = qobject_cast<print::TPrevForm *>(w)) {
                pages = p->document().pageCount();
                csv = p->csvButton()->isVisible();
            }
            w->reject();
        });
        page->selectNode(10);
        page->TreeView1->setFocus();
        ui::pressKey(Qt::Key_F6, Qt::NoModifier, page->TreeView1);
    }
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(csv);
    EXPECT_TRUE(menuShownAt.empty());
    EXPECT_TRUE(page->PreviewButton1->isEnabled());
}

} // namespace

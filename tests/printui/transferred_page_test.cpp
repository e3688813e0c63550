// The print centre's page "Přenos příkazů" driven offscreen: the list and its count, re-printing
// (the preview, browsing through the orders in it, "Vytisknout", Tisk only after a print), the
// list of orders, deleting one or all orders, the keys and the hook of the variant queue window.
#include "orders/orders_fixture.h"

#include "print/preview_window.h"
#include "print/picture_page.h"
#include "print/print_centre_window.h"
#include "print/printer_page.h"
#include "print/report_tree.h"
#include "print/transferred_orders_page.h"

#include "platform/db/formats.h"
#include "platform/report/report_document.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/printers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Printers that record what was sent to them.
class RecordingPrinters : public ui::PrinterSystem {
public:
    std::vector<QString> sent; // the text of every document sent
    std::vector<int> copies;
    bool works = true;
    QStringList printerNames() const override { return {QStringLiteral("Laser")}; }
    QString defaultPrinter() const override { return QStringLiteral("Laser"); }
    bool print(const report::Document &doc, const QString &, int n) override
    {
        if (!works) return false;
        sent.push_back(doc.toText());
        copies.push_back(n);
        return true;
    }
    std::optional<QString> setup(const QString &, QWidget *) override { return std::nullopt; }
};

class TransferPageTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        ui::setPrinters(&printers);
        ui::setCurrentPrinter(QString());
        dm.Mtt.edit();
        dm.MttZak->setAsBoolean(true);
        dm.Mtt.post();
        db::formatSettings().decimalSeparator = QLatin1Char('.');
    }
    void TearDown() override
    {
        form.reset();
        ui::setPrinters(nullptr);
        ui::setCurrentPrinter(QString());
        print::setTransferredQueueOpener(nullptr);
        OrdersTest::TearDown();
    }
    // A transferred order of one line to account "<vs>-1" with the stored date form and
    // separator; the amount is 100 + vs.
    void order(int vs, bool comma = false, int tsf = 1)
    {
        if (!dm.Pmdf.active()) dm.Pmdf.open();
        if (!dm.Pbz.active()) dm.Pbz.open();
        dm.Pmdf.append();
        dm.PmdfK->setAsString(QStringLiteral("ddmmyy"));
        dm.PmdfTsf->setAsInteger(tsf);
        dm.PmdfTc->setAsBoolean(comma);
        dm.PmdfCu1->setAsString(QStringLiteral("19-1"));
        dm.PmdfKodi->setAsString(QStringLiteral("0100"));
        dm.PmdfCu2->setAsString(QStringLiteral("%1-1").arg(vs));
        dm.PmdfVs->setAsString(QString::number(vs));
        dm.PmdfCa->setAsFloat(100 + vs);
        dm.PmdfD1->setAsDate(QDate(2004, 3, 25));
        dm.PmdfD3->setAsDate(QDate(2004, 3, 23));
        dm.PmdfTpr->setAsString(QStringLiteral("Jednoduchý"));
        dm.Pmdf.post();
        dm.Pbz.append();
        dm.PbzCislo->setValue(dm.PmdfCislo->value());
        dm.PbzNa->setAsString(QStringLiteral("Platba %1").arg(vs));
        dm.PbzCu->setAsString(QStringLiteral("%1-1").arg(vs));
        dm.PbzKb->setAsString(QStringLiteral("0300"));
        dm.PbzVs->setAsString(QString::number(vs));
        dm.PbzCa->setAsFloat(100 + vs);
        dm.PbzD1->setAsDate(QDate(2004, 3, 25));
        dm.PbzD3->setAsDate(QDate(2004, 3, 23));
        dm.PbzCui->setAsString(QStringLiteral("19-1"));
        dm.PbzKbi->setAsString(QStringLiteral("0100"));
        dm.Pbz.post();
        if (!dm.Mban.active()) dm.Mban.open();
        dm.Mban.append();
        dm.MbanCu2->setAsString(QStringLiteral("%1-1").arg(vs));
        dm.MbanCa->setAsFloat(100 + vs);
        dm.MbanCislo->setValue(dm.PmdfCislo->value());
        dm.Mban.post();
    }
    print::TransferredOrdersPage &open()
    {
        form.reset();
        form = std::make_unique<print::TEmtfForm>(dm, 4);
        showActive(form.get());
        return *form->TransferPageBody;
    }
    print::TransferredOrdersPage &page() { return *form->TransferPageBody; }
    // "Vytisknout", browsing off; as the page's controls store it (the print run has no date:
    // the transferred orders do not need one).
    void setTrh1(const QString &text)
    {
        dm.Mtt.edit();
        dm.MttTrh1->setAsString(text);
        dm.MttPrh1->setAsBoolean(false);
        const auto suspended = data::program().hold(data::Switch::PrintCentreChecksSuspended);
        dm.Mtt.post();
    }
    // Which orders (their VS) are marked printed.
    QList<int> printed()
    {
        QList<int> vs;
        const QVariant at = dm.PmdfCislo->value();
        for (dm.Pmdf.first(); !dm.Pmdf.eof(); dm.Pmdf.next())
            if (dm.PmdfTisk->asBoolean()) vs << int(dm.PmdfVs->asInteger());
        dm.Pmdf.locate(QStringLiteral("Cislo"), at);
        return vs;
    }
    bool sentHas(size_t i, const QString &text) const { return i < printers.sent.size() && printers.sent[i].contains(text); }
    // Runs the preview with an action on the preview window; returns the texts it showed.
    void preview(const std::function<void(print::TPrevForm *)> &action)
    {
        ModalAnswers answers([&action](QDialog *w) {
            if (auto *p = qobject_cast<print::TPrevForm *>(w)) action(p);
            w->reject();
        });
        page().PreviewButton5->click();
    }

    RecordingPrinters printers;
    std::unique_ptr<print::TEmtfForm> form;
};

TEST_F(TransferPageTest, ThePageItsControlsAndTheCount)
{
    order(11);
    order(22);
    print::TransferredOrdersPage &p = open();
    EXPECT_EQ(form->PageControl->currentIndex(), print::TEmtfForm::TransferPage);
    EXPECT_EQ(form->PageControl->tabText(print::TEmtfForm::TransferPage), QStringLiteral("Přenos příkazů"));
    EXPECT_EQ(p.LabelPc->text(), QStringLiteral("Počet příkazů: 2"));
    EXPECT_FALSE(form->NeuhrazeneButton->isEnabled());
    EXPECT_FALSE(form->RozdeleniButton->isEnabled());
    EXPECT_TRUE(form->PlatbyButton->isEnabled());
    EXPECT_TRUE(form->DBCheckBoxBanka->isEnabled());
    EXPECT_FALSE(form->BankaButton->isEnabled()); // no queue window linked
    const std::pair<QPushButton *, const char *> buttons[] = {
        {p.VymazatButton, "Vy&mazat příkaz"}, {p.VymazatVseButton, "Vymazat &vše"}, {p.SeznamButton, "&Seznam"},
        {p.PreviewButton5, "&Náhled"},        {p.TiskButton5, "&Tisk"}};
    for (const auto &[b, caption] : buttons) EXPECT_EQ(b->text(), QString::fromUtf8(caption));
    EXPECT_EQ(p.VymazatButton->toolTip(), QStringLiteral("Vymazat vybraný příkaz"));
    EXPECT_EQ(p.VymazatVseButton->toolTip(), QStringLiteral("Vymazat všechny příkazy"));
    EXPECT_EQ(p.SeznamButton->toolTip(), QStringLiteral("Seznam příkazů"));
    EXPECT_EQ(p.DBComboBoxTrh1->count(), 3);
    EXPECT_EQ(p.DBComboBoxTrh1->itemText(1), QStringLiteral("od vybraného příkazu"));
    EXPECT_EQ(p.DBComboBoxTrh1->currentText(), QStringLiteral("vybraný příkaz"));
    EXPECT_EQ(p.DBComboBoxTrh1->toolTip(), QStringLiteral("Vyberte, které příkazy chcete vytisknout tlačítkem Tisk"));
    EXPECT_EQ(p.DBCheckBoxPrh1->text(), QStringLiteral("Procházet stránky v náhledu"));
    EXPECT_TRUE(p.DBCheckBoxPrh1->isChecked());
    EXPECT_EQ(p.DBGridPmdf->cellText(0, 0), QStringLiteral("NE"));
    EXPECT_EQ(p.DBGridPmdf->cellText(1, 3), QStringLiteral("22-1"));
    EXPECT_EQ(p.DBGridPmdf->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Částka"));
    EXPECT_EQ(p.DBGridPmdf->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Vystavení"));
    EXPECT_TRUE(p.DBGridPmdf->gridReadOnly());
    EXPECT_FALSE(p.DBNavigatorPmdf->isButtonVisible(ui::TDBNavigator::Insert));

    // The keys move between the orders.
    dm.Pmdf.first();
    ui::pressKey(Qt::Key_PageDown);
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("22"));
    ui::pressKey(Qt::Key_PageUp);
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("11"));
    ui::pressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("22"));
    ui::pressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("11"));
}

TEST_F(TransferPageTest, EveryCommandNeedsAnOrder)
{
    print::TransferredOrdersPage &p = open();
    EXPECT_EQ(p.LabelPc->text(), QStringLiteral("Počet příkazů: 0"));
    for (QPushButton *b : {p.PreviewButton5, p.TiskButton5, p.VymazatButton, p.VymazatVseButton, p.SeznamButton}) b->click();
    EXPECT_EQ(msg.texts(), QStringList(5, QStringLiteral("Ve výběru není žádný příkaz.")));
    EXPECT_TRUE(printers.sent.empty());
}

// Tisk is set by a print (also one from the preview), never by a plain preview.
TEST_F(TransferPageTest, TiskAfterAPrintButNotAfterAPreview)
{
    order(11, true);
    order(22);
    open();
    dm.Pmdf.first();
    setTrh1(QStringLiteral("vybraný příkaz"));
    QStringList shown;
    QString status;
    preview([&](print::TPrevForm *w) {
        shown << w->document().toText();
        status = w->statusText();
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("111,00"))) << shown[0].toStdString(); // the stored comma
    EXPECT_EQ(status, QStringLiteral("Bude vytištěna zobrazená stránka."));
    EXPECT_EQ(printed(), QList<int>());
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char('.'));
    // Printed from the preview.
    preview([](print::TPrevForm *w) { w->printButton()->click(); });
    EXPECT_EQ(printed(), QList<int>({11}));
    EXPECT_EQ(printers.sent.size(), 1u);
    // "&Tisk" with F6 set to print: the selected order.
    form->PrinterPageBody->RadioTisk->setChecked(true);
    dm.Pmdf.last();
    ui::pressKey(Qt::Key_F6, Qt::NoModifier, page().DBGridPmdf);
    EXPECT_EQ(printed(), QList<int>({11, 22}));
    EXPECT_TRUE(sentHas(1, QStringLiteral("122.00")));
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("22"));
}

TEST_F(TransferPageTest, VytisknoutChoosesTheOrders)
{
    for (int vs : {11, 22, 33}) order(vs);
    open();
    struct Case {
        const char *choice;
        int at;              // the selected order, 1-based
        QList<int> printed;  // in the order sent
    } cases[] = {
        {"vybraný příkaz", 2, {22}},
        {"od vybraného příkazu", 2, {22, 33}},
        {"od vybraného příkazu", 3, {33}},
        {"všechny příkazy", 2, {11, 22, 33}},
    };
    for (const Case &c : cases) {
        printers.sent.clear();
        setTrh1(QString::fromUtf8(c.choice));
        dm.Pmdf.setRecNo(c.at);
        page().TiskButton5->click();
        ASSERT_EQ(printers.sent.size(), size_t(c.printed.size())) << c.choice;
        for (int i = 0; i < c.printed.size(); ++i)
            EXPECT_TRUE(sentHas(size_t(i), QStringLiteral("%1.00").arg(100 + c.printed[i]))) << c.choice << " " << i;
        EXPECT_EQ(dm.Pmdf.recNo(), c.at) << c.choice; // the selection stays
    }
    EXPECT_EQ(printed(), QList<int>({11, 22, 33}));
}

TEST_F(TransferPageTest, APrinterThatFailsMarksNothingAndKeepsTheSeparator)
{
    order(11, true);
    open();
    printers.works = false;
    page().TiskButton5->click();
    EXPECT_EQ(msg.texts(), QStringList({QStringLiteral("Tiskárna není dostupná.")}));
    EXPECT_EQ(printed(), QList<int>());
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char('.'));
    EXPECT_TRUE(page().TiskButton5->isEnabled());
}

// With "Procházet stránky v náhledu" the page buttons of the preview move between the orders;
// closing the preview ends the browsing on the order shown last.
TEST_F(TransferPageTest, BrowsingThroughTheOrdersInThePreview)
{
    for (int vs : {11, 22, 33}) order(vs);
    open();
    dm.Pmdf.setRecNo(2);
    QStringList steps;
    preview([&steps](print::TPrevForm *w) {
        auto shows = [w](int amount) { return w->document().toText().contains(QStringLiteral("%1.00").arg(amount)); };
        steps << (shows(122) ? "22" : "?");
        EXPECT_TRUE(w->priorButton()->isEnabled());
        EXPECT_TRUE(w->nextButton()->isEnabled());
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("PrikazPanel"))->text(), QStringLiteral("Příkaz 2 z 3"));
        w->nextButton()->click();
        steps << (shows(133) ? "33" : "?");
        EXPECT_FALSE(w->nextButton()->isEnabled());
        EXPECT_FALSE(w->lastButton()->isEnabled());
        w->printButton()->click(); // order 33 printed from the preview
        w->firstButton()->click();
        steps << (shows(111) ? "11" : "?");
        EXPECT_FALSE(w->priorButton()->isEnabled());
        ui::pressKey(Qt::Key_PageDown, Qt::NoModifier, w);
        steps << (shows(122) ? "22" : "?");
        ui::pressKey(Qt::Key_End, Qt::ControlModifier, w);
        steps << (shows(133) ? "33" : "?");
        w->priorButton()->click();
        steps << (shows(122) ? "22" : "?");
    });
    EXPECT_EQ(steps, QStringList({"22", "33", "11", "22", "33", "22"}));
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("22"));
    EXPECT_EQ(printed(), QList<int>({33}));
    // Without browsing the buttons stay on the one order, and the browsing is over for other
    // reports of the preview.
    setTrh1(QStringLiteral("vybraný příkaz"));
    bool forward = true;
    preview([&forward](print::TPrevForm *w) { forward = w->nextButton()->isEnabled() || w->browser(); });
    EXPECT_FALSE(forward);
    EXPECT_EQ(form->previewWindow()->browser(), nullptr);
}

TEST_F(TransferPageTest, DeletingTheSelectedOrderStaysOnTheNextOne)
{
    for (int vs : {11, 22, 33}) order(vs);
    print::TransferredOrdersPage &p = open();
    dm.Pmdf.setRecNo(2);
    msg.answer(ui::MsgAnswer::No);
    p.VymazatButton->click();
    EXPECT_EQ(p.LabelPc->text(), QStringLiteral("Počet příkazů: 3"));
    p.VymazatButton->click();
    EXPECT_EQ(msg.texts(), QStringList(2, QStringLiteral("Opravdu vymazat vybraný příkaz ?")));
    EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("33"));
    EXPECT_EQ(p.DBGridPmdf->currentLine(), 1);
    EXPECT_EQ(p.LabelPc->text(), QStringLiteral("Počet příkazů: 2"));
    EXPECT_EQ(status.panels[0], QStringLiteral("Vybraný příkaz byl vymazán."));
    dm.Mban.refresh();
    EXPECT_EQ(dm.Mban.recordCount(), 2);
    dm.Pbz.refresh();
    EXPECT_EQ(dm.Pbz.recordCount(), 2);
}

TEST_F(TransferPageTest, DeletingAllOrdersEmptiesTheQueueToo)
{
    for (int vs : {11, 22}) order(vs);
    dm.Mban.append();
    dm.MbanCu2->setAsString(QStringLiteral("99-1"));
    dm.Mban.post();
    print::TransferredOrdersPage &p = open();
    p.VymazatVseButton->click();
    EXPECT_EQ(msg.texts(), QStringList({QStringLiteral("Opravdu vymazat všechny příkazy ?")}));
    EXPECT_EQ(p.LabelPc->text(), QStringLiteral("Počet příkazů: 0"));
    EXPECT_EQ(status.panels[0], QStringLiteral("Všechny příkazy byly vymazány."));
    EXPECT_TRUE(dm.Pmdf.isEmpty());
    dm.Mban.refresh();
    EXPECT_EQ(dm.Mban.recordCount(), 0);
}

TEST_F(TransferPageTest, TheListOfOrdersInThePreview)
{
    for (int vs : {11, 22}) order(vs);
    open();
    QString shown, status;
    ModalAnswers answers([&](QDialog *w) {
        if (auto *p = qobject_cast<print::TPrevForm *>(w)) {
            shown = p->document().toText();
            status = p->statusText();
        }
        w->reject();
    });
    page().SeznamButton->click();
    EXPECT_TRUE(shown.contains(QStringLiteral("PŘENOS PŘÍKAZŮ dne")));
    EXPECT_EQ(shown.count(QStringLiteral("CELKEM")), 2);
    EXPECT_EQ(status, QStringLiteral("Budou vytištěny všechny stránky."));
    EXPECT_TRUE(page().SeznamButton->isEnabled());
}

// "&Banka" in transfer mode opens the variant queue window on the selected order and moves
// the page to the order of the queue row it was left on.
TEST_F(TransferPageTest, BankaOpensTheVariantQueueWindowAndFollowsIt)
{
    for (int vs : {11, 22, 33}) order(vs);
    int askedFor = -1;
    print::setTransferredQueueOpener([&askedFor](QWidget *, int cislo) {
        askedFor = cislo;
        return 3;
    });
    open();
    dm.Pmdf.first();
    ASSERT_TRUE(form->BankaButton->isEnabled());
    form->BankaButton->click();
    EXPECT_EQ(askedFor, 1);
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 3);
    // 0: no queue row; the page stays.
    print::setTransferredQueueOpener([](QWidget *, int) { return 0; });
    form->BankaButton->click();
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 3);
}

} // namespace

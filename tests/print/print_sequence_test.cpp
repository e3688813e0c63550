// The preview and print sequence without a window: a host that records what it was asked to
// do stands in for the print centre.
#include "print_fixture.h"

#include "data/program_state.h"
#include "print/print_sequence.h"
#include "print/report_catalogue.h"

namespace {

class RecordingHost : public print::PrintHost {
public:
    print::PrintSettings chosen;
    QString printer = QStringLiteral("Laser");
    bool answer = false;
    QStringList log;

    bool settle() override { return true; }
    void saveSettings() override { log << QStringLiteral("save"); }
    print::PrintSettings settings() const override { return chosen; }
    print::OrderPicture picture() const override { return {}; }
    void preview(const print::PrintOutput &output) override
    {
        log << QStringLiteral("preview %1").arg(output.document.pageCount());
    }
    bool sendToPrinter(const print::PrintOutput &, const QString &to) override
    {
        log << QStringLiteral("print ") + to;
        return true;
    }
    QString currentPrinter() const override { return printer; }
    void setCurrentPrinter(const QString &to) override { printer = to; }
    bool ask(const QString &) override
    {
        log << QStringLiteral("ask");
        return answer;
    }
    void showInformation(const QString &text) override { log << QStringLiteral("information ") + text; }
    void showError(const QString &text) override { log << QStringLiteral("error ") + text; }
    void setBusy(bool) override {}
    void showMissingDate() override { log << QStringLiteral("missing"); }
};

class PrintSequenceTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        data::program().setWindowOpen(data::WindowId::PrintCentre, true);
    }
    bool run(bool print, print::ReportPage page, int node)
    {
        host.log.clear();
        return sequence.run(print, *print::findReport(page, node));
    }
    // Empties a date as typed on a page (the checks are for the print run, not for typing).
    void setDate(db::Field *field)
    {
        const auto typing = data::program().hold(data::Switch::PrintCentreChecksSuspended);
        setMtt([field] { field->clear(); });
    }
    RecordingHost host;
    print::PrintSequence sequence{dm, host};
};

TEST_F(PrintSequenceTest, AnEmptyDateOfTheRunStopsEveryReport)
{
    addStandardRun();
    struct Case {
        print::ReportPage page;
        int node;
    } cases[] = {{print::ReportPage::Orders, 1}, {print::ReportPage::Orders, 6}, {print::ReportPage::Orders, 9},
                 {print::ReportPage::Orders, 12}, {print::ReportPage::Obligations, 2}, {print::ReportPage::Obligations, 1}};
    for (db::Field *date : {dm.MttDz, dm.MttDk}) {
        setDate(date);
        for (const Case &c : cases) {
            messages.clear();
            EXPECT_FALSE(run(false, c.page, c.node)) << c.node;
            EXPECT_EQ(host.log, (QStringList{"save", "missing"})) << c.node;
            EXPECT_EQ(messages, QStringList{"Zadejte datum - Velorad"}) << c.node;
            dm.Mtt.cancel();
        }
    }
}

TEST_F(PrintSequenceTest, TheFaxPrinterIsUsedForTheCodedOrdersAndThePrinterComesBack)
{
    addStandardRun();
    setMtt([&] { dm.MttKod->setAsString(QStringLiteral("12")); });
    host.chosen.faxOn = true;
    host.chosen.faxPrinter = QStringLiteral("Fax1");
    host.answer = true;
    EXPECT_TRUE(run(true, print::ReportPage::Orders, 1));
    EXPECT_EQ(host.log, (QStringList{"save", "print Fax1", "ask", "print Laser"}));
    EXPECT_EQ(host.printer, QStringLiteral("Laser"));
    // The form with the form code goes to the bank's machines: never to the fax.
    EXPECT_TRUE(run(true, print::ReportPage::Orders, 2));
    EXPECT_EQ(host.log, (QStringList{"save", "print Laser"}));
    // An empty run is told and nothing prints.
    setMtt([&] { dm.MttPc->setAsInteger(7); });
    EXPECT_FALSE(run(true, print::ReportPage::Orders, 5));
    EXPECT_EQ(host.log, (QStringList{"save", "information Ve výběru není žádný příkaz."}));
    EXPECT_EQ(host.printer, QStringLiteral("Laser"));
}

} // namespace

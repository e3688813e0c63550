// Every report of the print centre, filled with the widest values its fields hold, stays
// readable: no two texts overlap, none leaves its box or the page, no line runs through one,
// and no amount, date, symbol or account is cut or printed as '#'. A new report is checked by
// adding it to the table of reports below.
#include "print_fixture.h"

#include "report/reading_checks.h"

#include "print/report_catalogue.h"
#include "print/obligation_reports.h"


namespace {

// The widest values: a name of the 49 characters Na holds, an account with prefix, 10-digit
// symbols and the highest amount of one payment.
const QString kPlace = QStringLiteral("Správa železniční dopravní cesty, státní organizace, Dlážděná 1003/7, "
                                      "Praha 1 - Nové Město, Česká republika");
const QString kName = kPlace.left(49);
const QString kAccount = QStringLiteral("123456-1234567890");
const QString kSymbol = QStringLiteral("1234567890");
constexpr double kAmount = 99999999.99;
const QString kAmountText = QStringLiteral("99999999,99");
// Rows of the widest amount in a list, so that its totals have 13 digits.
constexpr int kRows = 11;

// Puts into every text field of the record being edited a text as wide as the field holds, in
// the form such a field has: accounts with prefix, bank codes, symbols of 10 digits, Czech
// words elsewhere. Fields of one letter are flags that no report prints; they keep their value.
void fillWidest(db::Dataset &table)
{
    for (const auto &f : table.fields()) {
        if (!f->isStored() || f->dataType() != db::FieldType::Text || f->size() < 2) continue;
        const QString name = f->fieldName();
        QString value;
        if (name.startsWith(QLatin1String("Cu"))) value = kAccount;
        else if (QStringList{"Kb", "Kbi", "Kod", "Kodi"}.contains(name)) value = QStringLiteral("0800");
        else if (QStringList{"Vs", "Ss"}.contains(name)) value = kSymbol;
        else if (QStringList{"Ks", "Kti"}.contains(name)) value = QStringLiteral("0558");
        else value = kPlace;
        f->setAsString(value.left(f->size()));
    }
}

class ReadableReports : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        dm.Mbzp.first();
        dm.Mbzp.edit();
        fillWidest(dm.Mbzp);
        dm.Mbzp.post();
        setModf([&] {
            fillWidest(dm.Modf);
            dm.ModfK->setAsString(QStringLiteral("dd.mm.yyyy"));
            dm.ModfBupp->setAsBoolean(true); // the payer's own data printed
            dm.ModfTc->setAsBoolean(true);
        });
        setMtt([&] {
            fillWidest(dm.Mtt);
            dm.MttNah->setAsString(kName);
            dm.MttKod->setAsString(QStringLiteral("12345678901234567890")); // the fax code label
            dm.MttStrc->setAsBoolean(true);
            dm.MttPcc1->setAsInteger(99900);
            dm.MttPcc2->setAsInteger(99999);
        });
        for (int i = 0; i < kRows; ++i) {
            addPayment();
            addBookRow();
            addQueueRow(i);
        }
        // Unpaid, partly paid and overpaid obligations with and without a contract, each kind
        // with its widest remainder.
        for (int i = 0; i < kRows; ++i) {
            addObligation(99998 - 3 * i, kAmount, 0, i % 2 ? 999 : 0);
            addObligation(99997 - 3 * i, kAmount, 0.01, 999);
            addObligation(99996 - 3 * i, 0.01, kAmount, 0);
        }
        addSupplier();
        addTransferredOrders();
    }

    void addPayment()
    {
        dm.Mbz.append();
        fillWidest(dm.Mbz);
        dm.MbzCa->setAsFloat(kAmount);
        dm.MbzPc->setAsInteger(1);
        dm.MbzD1->setAsDate(QDate(2004, 3, 25));
        dm.MbzD3->setAsDate(QDate(2004, 3, 23));
        dm.MbzSpl->setAsInteger(99);
        dm.MbzNa->setAsString(kName);
        dm.Mbz.post();
    }
    void addBookRow()
    {
        dm.Mkf.append();
        fillWidest(dm.Mkf);
        dm.MkfCa->setAsFloat(kAmount);
        dm.MkfDs->setAsDate(QDate(2004, 3, 28));
        dm.MkfDv->setAsDate(QDate(2004, 3, 26));
        dm.Mkf.post();
    }
    void addQueueRow(int i)
    {
        if (!dm.Mban.active()) dm.Mban.open();
        dm.Mban.append();
        fillWidest(dm.Mban);
        dm.MbanCa->setAsFloat(kAmount);
        dm.MbanDs->setAsDate(QDate(2004, 3, 28));
        dm.MbanM1->setAsInteger(i < kRows / 2 ? 1 : 2);
        dm.MbanRd->setAsInteger(i + 1);
        dm.Mban.post();
    }
    void addObligation(int pcc, double ca, double ca1, int czak)
    {
        dm.Mkd.append();
        fillWidest(dm.Mkd);
        dm.MkdPcc->setAsInteger(pcc);
        dm.MkdNa->setAsString(kName);
        dm.MkdVs->setAsString(QStringLiteral("FV2004/9999")); // the invoice number: all 11 characters
        dm.MkdCa->setAsFloat(ca);
        dm.MkdCa1->setAsFloat(ca1);
        dm.MkdCaz->setAsFloat(ca - ca1);
        dm.MkdDo1->setAsDate(QDate(2004, 3, 28));
        dm.MkdDss->setAsDate(QDate(2004, 12, 18));
        dm.MkdDp->setAsDate(QDate(2004, 12, 17));
        if (czak) dm.MkdCzak->setAsInteger(czak);
        dm.Mkd.post();
    }
    void addSupplier()
    {
        dm.Maz.append();
        fillWidest(dm.Maz);
        dm.MazNa->setAsString(kName);
        dm.MazSpl->setAsInteger(99);
        dm.Maz.post();
    }
    // A transferred order of every form, each with the lines of the run.
    void addTransferredOrders()
    {
        dm.Pmdf.open();
        dm.Pbz.open();
        for (int tsf : {1, 3, 5, 7}) {
            dm.Pmdf.append();
            fillWidest(dm.Pmdf);
            dm.PmdfCislo->setAsInteger(tsf);
            dm.PmdfK->setAsString(QStringLiteral("dd.mm.yyyy"));
            dm.PmdfTsf->setAsInteger(tsf);
            dm.PmdfBupp->setAsBoolean(true);
            dm.PmdfTc->setAsBoolean(true);
            dm.PmdfCa->setAsFloat(kAmount * kRows);
            dm.Pmdf.post();
            for (int i = 0; i < kRows; ++i) {
                dm.Pbz.append();
                fillWidest(dm.Pbz);
                dm.PbzCislo->setAsInteger(tsf);
                dm.PbzCa->setAsFloat(kAmount);
                dm.PbzD1->setAsDate(QDate(2004, 3, 25));
                dm.PbzD3->setAsDate(QDate(2004, 3, 23));
                dm.Pbz.post();
            }
        }
        if (!dm.Pmt.active()) dm.Pmt.open();
        dm.Pmt.first();
        if (dm.Pmt.isEmpty()) dm.Pmt.append();
        else dm.Pmt.edit();
        dm.PmtDa->setAsDate(QDate(2004, 3, 28));
        dm.PmtTc->setAsBoolean(true);
        dm.Pmt.post();
    }

    // One report and a text it must show, so that the widest values are seen to reach it.
    struct Report {
        QString name;
        std::function<print::PrintOutput(data::TDM1 &)> print;
        QString shows;
    };
    // Every report the print centre offers on its orders and obligations pages, the quick
    // preview of the book of obligations, and the other reports the program prints.
    std::vector<Report> reports() const
    {
        std::vector<Report> all;
        const QString total = QStringLiteral("1099999999,89"); // the widest amount 11 times
        for (const print::ReportEntry &e : print::reportsOf(print::ReportPage::Orders)) {
            if (!e.prints()) continue;
            const int node = e.node;
            const QString shows = e.isOrder() ? (e.collective ? total : kAmountText)
                                  : node == 12 ? kAccount
                                               : kAmountText;
            all.push_back({QStringLiteral("uzel %1").arg(node), [node](data::TDM1 &d) { return print::printNode(d, node, {}); },
                           shows});
        }
        for (const print::ReportEntry &e : print::reportsOf(print::ReportPage::Obligations)) {
            if (!e.prints()) continue;
            const int node = e.node;
            const QString shows = node == 1 ? kPlace.left(66) : kName;
            all.push_back({QStringLiteral("závazky z%1").arg(node),
                           [node](data::TDM1 &d) { return print::printObligationNode(d, node, {}); }, shows});
        }
        all.push_back({QStringLiteral("kniha závazků (Ctrl+F10)"), [](data::TDM1 &d) { return print::printObligationBook(d, {}); },
                       QStringLiteral("FV2004/9999")});
        all.push_back({QStringLiteral("periodické platby"), [](data::TDM1 &d) { return print::printPeriodicOverview(d, {}); },
                       kPlace.left(25)});
        all.push_back({QStringLiteral("periodické platby dodavatelů"),
                       [](data::TDM1 &d) { return print::printSupplierOverview(d, {}); }, kPlace.left(25)});
        all.push_back({QStringLiteral("fronta po skupinách"), [](data::TDM1 &d) { return print::printQueueGroups(d, {}); },
                       QStringLiteral("499999999,95")});
        for (int tsf : {1, 3, 5, 7})
            all.push_back({QStringLiteral("přenesený příkaz %1").arg(tsf),
                           [tsf](data::TDM1 &d) {
                               d.Pmdf.locate(QStringLiteral("Cislo"), tsf);
                               return print::printTransferredOrder(d, {});
                           },
                           kAccount});
        all.push_back({QStringLiteral("seznam přenesených příkazů"), [](data::TDM1 &d) { return print::printTransferredList(d, {}); },
                       total});
        return all;
    }
};

TEST_F(ReadableReports, EveryReportReadsWithTheWidestValues)
{
    for (const Report &r : reports()) {
        const report::Document doc = r.print(dm).document;
        ASSERT_GT(doc.pageCount(), 0) << r.name.toStdString();
        QStringList texts;
        for (int p = 0; p < doc.pageCount(); ++p) texts += textsOf(doc, p);
        EXPECT_TRUE(texts.contains(r.shows)) << r.name.toStdString() << " does not show " << r.shows.toStdString();
        const QStringList faults = reporttest::readingFaults(doc);
        EXPECT_TRUE(faults.isEmpty()) << r.name.toStdString() << ", " << faults.size() << " faults:\n"
                                      << faults.mid(0, 12).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

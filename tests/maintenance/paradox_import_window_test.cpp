// The window of taking over Paradox data, reached from the chooser's new-data-set dialog.
#include "support/paradox_writer.h"
#include "support/test_support.h"

#include "app/chooser_window.h"
#include "data/dataset_registry.h"
#include "data/program_state.h"
#include "maintenance/paradox_import_window.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ParadoxImportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::program().reset();
        data::DatasetRegistry(root()).ensure();
        testsupport::writeParadoxCompany(QDir(old()).filePath(QStringLiteral("D1")),
                                         {{QStringLiteral("Mbz"), {{{QStringLiteral("ID"), 1}, {QStringLiteral("Na"), QStringLiteral("Nájem")}}}}});
        testsupport::writeParadoxCompany(QDir(old()).filePath(QStringLiteral("D2")),
                                         {{QStringLiteral("Mzak"), {{{QStringLiteral("Czak"), 5000}}}}});
        testsupport::writeParadoxRegistry(old(), {{1, 1, QStringLiteral("Pila Úvaly"), QStringLiteral("D1"), QStringLiteral("heslo")},
                                                  {2, 2, QStringLiteral("Vadná"), QStringLiteral("D2"), QString()},
                                                  {3, 3, QStringLiteral("Bez složky"), QStringLiteral("D3"), QString()}});
        ui::Msg::setHandler([this](ui::MsgKind kind, const QString &text) {
            messages << text;
            return kind == ui::MsgKind::Confirmation ? ui::MsgAnswer::Yes : ui::MsgAnswer::Ok;
        });
    }
    void TearDown() override { ui::Msg::setHandler(nullptr); }
    QString root() const { return m_dir.file(QStringLiteral("velorad")); }
    QString old() const { return m_dir.file(QStringLiteral("stara")); }
    testsupport::TempDir m_dir;
    QStringList messages;
};

QStringList rowsOf(QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = list->topLevelItem(i);
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(it->checkState(0) == Qt::Checked ? QStringLiteral("x") : QStringLiteral(" "), it->text(0), it->text(1), it->text(2),
                        it->text(3));
    }
    return out;
}

} // namespace

TEST_F(ParadoxImportWindow, ListsTheCompaniesTakesTheTickedOnesAndSumsUp)
{
    maintenance::TPrevzetiForm form(root());
    form.show();
    form.EditFolder->setText(QDir::toNativeSeparators(old()));
    form.ButtonLoad->click();
    EXPECT_EQ(rowsOf(form.ListCompanies), QStringList({QStringLiteral("x|Pila Úvaly|D1|4|s heslem"), QStringLiteral("x|Vadná|D2|4|"),
                                                       QStringLiteral(" |Bez složky|D3|-|složka chybí")}));
    ASSERT_TRUE(form.OKButton->isEnabled());
    form.OKButton->click();
    EXPECT_EQ(form.created(), std::vector<int>{1});
    EXPECT_EQ(messages.last(), QStringLiteral("Převzato 1 z 2 firem.\nCo se nepřevzalo a proč, je vypsáno v okně."));
    const QString summary = form.MemoSummary->toPlainText();
    EXPECT_TRUE(summary.contains(QStringLiteral("„Pila Úvaly“: převzato jako Velorad č. 1 (D1), 4 řádky."))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Tabulka Mzak, řádek 1, pole Czak: povolený rozsah je od -999 do 999 (hodnota „5000“)."))) << summary.toStdString();
    EXPECT_EQ(rowsOf(form.ListCompanies).first(), QStringLiteral(" |Pila Úvaly|D1|4|převzato jako č. 1 (D1)"));
    EXPECT_FALSE(form.ProgressBar->isVisible());

    // Loaded again, the company taken over is marked and not ticked.
    form.ButtonLoad->click();
    EXPECT_EQ(rowsOf(form.ListCompanies).first(), QStringLiteral(" |Pila Úvaly|D1|4|převzato dříve jako č. 1 (D1)"));
    EXPECT_TRUE(data::DatasetRegistry(root()).checkPassword(1, QStringLiteral("heslo")));
}

TEST_F(ParadoxImportWindow, TheChooserOpensItFromNewAndListsWhatCameOver)
{
    app::TAuto1Form chooser(root(), m_dir.file(QStringLiteral("Orvidan.ini")));
    QTimer::singleShot(0, [this]() {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto *radio = d->findChild<QRadioButton *>(QStringLiteral("RadioButton3"));
        ASSERT_NE(radio, nullptr);
        ASSERT_TRUE(radio->isEnabled());
        radio->setChecked(true);
        EXPECT_FALSE(d->findChild<QLineEdit *>(QStringLiteral("DBEditVozidlo"))->isEnabled());
        QTimer::singleShot(0, [this]() {
            auto *form = qobject_cast<maintenance::TPrevzetiForm *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->EditFolder->setText(old() + QStringLiteral("/D1"));
            form->ButtonLoad->click();
            EXPECT_EQ(rowsOf(form->ListCompanies), QStringList{QStringLiteral("x|D1|D1|4|")});
            form->OKButton->click();
            form->CancelButton->click();
        });
        d->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
    chooser.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(data::DatasetRegistry(root()).list().size(), 1u);
}

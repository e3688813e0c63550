#pragma once

#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/msg.h"
#include "platform/ui/test_keys.h"
#include "platform/ui/window_place.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Records what the core writes to the status bar and the caption.
class UiStatus : public data::StatusSink {
public:
    void setPanelText(int panel, const QString &text) override { panels[panel] = text; }
    void setCaption(const QString &text) override { caption = text; }
    QString panels[4];
    QString caption;
};

// Shows a window and makes it the active one, as a click on it would.
inline void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

// The width a grid's column needs to show a text uncut: the text and the item's margins.
inline int wholeTextWidth(const QTableView &grid, const QString &text)
{
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(text) + 2 * margin;
}

// Each named column of the grid (dates, amounts, accounts, symbols) shows every text of its
// lines whole, and the user may drag its border.
inline void expectWholeColumns(const ui::TDBGrid &grid, const QStringList &fields)
{
    for (const QString &field : fields) {
        int column = -1;
        for (int i = 0; i < int(grid.columns().size()); ++i)
            if (grid.columns()[size_t(i)].field == field) column = i;
        ASSERT_GE(column, 0) << field.toStdString();
        EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(column), QHeaderView::Interactive) << field.toStdString();
        ASSERT_GT(grid.model()->rowCount(), 0);
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const QString text = grid.cellText(row, column);
            EXPECT_GE(grid.columnWidth(column), wholeTextWidth(grid, text)) << field.toStdString() << " " << text.toStdString();
        }
    }
}

// A grid window the user made larger comes back at that size: closed, it writes "<name>Width"
// and "<name>Height" beside its place in the data set's INI, and opened again it takes them.
inline void expectSizeKept(const std::function<std::unique_ptr<QDialog>()> &open, const QString &name)
{
    QSize larger;
    {
        std::unique_ptr<QDialog> w = open();
        w->show();
        QCoreApplication::processEvents();
        larger = w->size() + QSize(140, 90);
        w->resize(larger);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->size(), larger) << name.toStdString() << ": the window cannot be made larger";
        w->reject();
        QCoreApplication::processEvents();
    }
    ini::IniFile ini(ui::dataSetIni());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.integer(ui::dataSetSection(), name + QStringLiteral("Width"), 0), larger.width()) << name.toStdString();
    EXPECT_EQ(ini.integer(ui::dataSetSection(), name + QStringLiteral("Height"), 0), larger.height()) << name.toStdString();
    std::unique_ptr<QDialog> again = open();
    EXPECT_EQ(again->size(), larger) << name.toStdString();
    again->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again->size(), larger) << name.toStdString();
    again->reject();
}

// Runs an action on the modal window of type T as soon as it is shown (the exec() the test
// is about to call then returns when the action closes it). Gives up after about ten seconds.
template <typename T>
void onModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action]() {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w && ++*tries < 2000) return;
        timer->stop();
        timer->deleteLater();
        if (!w) return;
        w->activateWindow();
        QApplication::setActiveWindow(w);
        action(w);
    });
    timer->start(5);
}

// A company data set D1 made from the template and opened with every table rule, scripted
// message boxes, the window places kept in D1's INI; today is Saturday 20 March 2004.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgram();
        data::DatasetRegistry registry(root.path());
        registry.ensure();
        folder = registry.createDataSet(QStringLiteral("Firma"));
        data::installTableRules(dm);
        openFolder(folder);
    }
    void TearDown() override
    {
        ui::setDataSetIni(QString());
        ui::overrideScreenSize(QSize());
        dm.closeDataSet();
        data::program().reset();
    }
    void openFolder(const QString &f)
    {
        const data::OpenReport report = data::openDataSet(dm, root.path(), f);
        ASSERT_TRUE(report.complete) << report.error.toStdString();
        ui::setDataSetIni(root.path() + QLatin1Char('/') + f + QLatin1Char('/') + f + QStringLiteral(".ini"));
    }
    void resetProgram()
    {
        data::ProgramState &ps = data::program();
        ps.reset();
        ps.setToday(QDate(2004, 3, 20));
        ps.setStatusSink(&status);
        ps.showInformation = [](const QString &t) { ui::Msg::information(t); };
        ps.showError = [](const QString &t) { ui::Msg::error(t); };
    }
    void addOwnAccount(int pc, const QString &bank = QStringLiteral("KB"))
    {
        dm.Mbzp.append();
        dm.MbzpPc->setAsInteger(pc);
        dm.MbzpBa->setAsString(bank);
        dm.MbzpNa->setAsString(QStringLiteral("v Praze"));
        dm.MbzpCu->setAsString(QStringLiteral("19-123457"));
        dm.MbzpKb->setAsString(QStringLiteral("0100"));
        dm.Mbzp.post();
    }

    testsupport::TempDir root;
    QString folder;
    data::TDM1 dm;
    UiStatus status;
    ui::ScriptedMsg msg;
};

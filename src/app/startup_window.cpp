#include "startup_window.h"

#include "chooser_window.h"
#include "data_location_window.h"
#include "main_window.h"
#include "program_icons.h"
#include "platform/ui/calendar_window.h"
#include "settings_window.h"

#include "orders/book_of_orders_window.h"
#include "orders/date_choice_window.h"
#include "orders/own_accounts_window.h"
#include "orders/payments_window.h"
#include "orders/periodic_payments_window.h"
#include "print/preview_window.h"
#include "print/print_centre_window.h"
#include "print/print_progress_window.h"

#include "obligations/contracts_window.h"
#include "statements/statements_window.h"
#include "obligations/obligation_books_window.h"
#include "obligations/obligation_entry_window.h"
#include "obligations/obligation_payment_window.h"
#include "obligations/obligation_transfer_window.h"
#include "obligations/supplier_book_window.h"
#include "obligations/supplier_pick_window.h"
#include "print/obligations_page.h"

#include "maintenance/archive_window.h"
#include "transfer/queue_window.h"

#include "platform/ui/czech_locale.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/table_rules.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QUrl>
#include <memory>

namespace app {

void wireMainWindow(TMainForm &window, data::TDM1 &dm)
{
    ui::createCalendarPicker(&window);
    setMenuAdaptationHook([&window]() { window.TypDp1(); });
    ui::routeHints([&window](const QString &text) { window.setPanelText(0, text); });
    window.setCommand(QStringLiteral("Modifikaceprogramu1"), [&window, &dm]() { Modifikaceprogramu1Click(dm, &window); });
    window.setCommand(QStringLiteral("Platbyztu1"), [&window, &dm]() { orders::Platbyztu1Click(dm, &window); });
    window.setCommand(QStringLiteral("Platby1"), [&window, &dm]() { orders::Platbynaty1Click(dm, &window); });
    window.setCommand(QStringLiteral("Platbynaty1"),
                      [&window, &dm]() { orders::Periodickplatbybezdatumusplatnosti1Click(dm, &window); });
    window.setCommand(QStringLiteral("Vbrdatumuvystaven1"),
                      [&window, &dm]() { orders::Vbrdatumuvystavenasplatnosti1Click(dm, &window); });
    // The print centre, its preview and progress windows.
    if (!print::PrevForm) {
        print::PrevForm = new print::TPrevForm(&window);
        QObject::connect(print::PrevForm, &QObject::destroyed, []() { print::PrevForm = nullptr; });
    }
    if (!print::TiskInfoForm) {
        print::TiskInfoForm = new print::TTiskInfoForm(&window);
        QObject::connect(print::TiskInfoForm, &QObject::destroyed, []() { print::TiskInfoForm = nullptr; });
    }
    print::PrevForm->setProgressWindow(print::TiskInfoForm);
    window.setCommand(QStringLiteral("Knihapkaz1"), [&window, &dm]() { orders::Knihapkaz1Click(dm, &window); });
    window.setCommand(QStringLiteral("Tisk2"), [&window, &dm]() { print::VyberTisku1(dm, 1, &window); });
    window.setCommand(QStringLiteral("Tisk1"), [&window, &dm]() { print::VyberTisku1(dm, 2, &window); });
    window.setCommand(QStringLiteral("Nastaventisku1"), [&window, &dm]() { print::VyberTisk1(dm, 1, &window); });
    orders::setPrintCentreOpener([&dm](int page, QWidget *parent) { print::VyberTisku1(dm, page, parent); });
    orders::setPeriodicOverview([&dm](QWidget *parent) { print::showPeriodicOverview(dm, parent); });
    window.setCommand(QStringLiteral("Tisk3"), [&window, &dm]() { print::VyberTisku1(dm, 3, &window); });
    print::setSupplierPicker([&dm](QWidget *parent) { return obligations::pickSupplier(dm, parent, true); });
    obligations::setBookPreview([&dm](QWidget *parent) { print::TiskF10(dm, parent); });
    obligations::setPeriodicOverview([&dm](QWidget *parent) { print::showSupplierOverview(dm, parent); });
    print::setProgramSettingsOpener([&dm](QWidget *parent) { Modifikaceprogramu1Click(dm, parent); });
    // The electronic transfer queue of the print centre's "&Banka".
    auto queueHooks = [&window, &dm]() {
        transfer::QueueWindowHooks hooks;
        hooks.dataRoot = window.dataRoot();
        const maintenance::DataSetPlace place{window.dataRoot(), window.dataSetFolder().trimmed()};
        hooks.mergeOrders = [&dm, place](QWidget *p) { maintenance::PridaniButtonClick(dm, place, p); };
        hooks.showAboList = [&dm](QWidget *p) { print::showQueueGroups(dm, p); };
        hooks.openProgram = [](const QString &program) { return QDesktopServices::openUrl(QUrl::fromLocalFile(program)); };
        return hooks;
    };
    print::setQueueWindowOpener([&dm, queueHooks](QWidget *parent) { transfer::showQueueWindow(dm, queueHooks(), parent); });
    print::setTransferredQueueOpener([&dm, queueHooks](QWidget *parent, int cislo) {
        return transfer::showTransferredQueueWindow(dm, queueHooks(), cislo, parent);
    });
    window.setCommand(QStringLiteral("Zpisnovchzvazk1"), [&window, &dm]() { obligations::Zpisnovchzvazk1Click(dm, &window); });
    window.setCommand(QStringLiteral("Zpiszvazkperiodickplatby1"),
                      [&window, &dm]() { obligations::Zpiszvazkperiodickplatby1Click(dm, &window); });
    window.setCommand(QStringLiteral("Zpisinkasnchplateb1"), [&window, &dm]() { obligations::Zpisinkasnchplateb1Click(dm, &window); });
    window.setCommand(QStringLiteral("Adresdodavatel1"), [&window, &dm]() { obligations::Adresdodavatel1Click(dm, &window); });
    window.setCommand(QStringLiteral("selnkzakzek1"), [&window, &dm]() { obligations::selnkzakzek1Click(dm, &window); });
    // Backup, restore and moving orders between computers; the menus follow the restored settings.
    auto place = [&window]() { return maintenance::DataSetPlace{window.dataRoot(), window.dataSetFolder().trimmed()}; };
    window.setCommand(QStringLiteral("Zlohovndat1"), [&window, &dm, place]() { maintenance::Zlohovndat1Click(dm, place(), &window); });
    window.setCommand(QStringLiteral("Obnovendat1"), [&window, &dm, place]() { maintenance::Obnovendat1Click(dm, place(), &window); window.TypDp1(); });
    window.setCommand(QStringLiteral("ZlohovnPenospkaz1"), [&window, &dm, place]() { maintenance::ZlohovnPenospkaz1Click(dm, place(), &window); });
    window.setCommand(QStringLiteral("ObnovenPenospkaz1"), [&window, &dm, place]() {
        const bool print = maintenance::ObnoveniPr1(dm, place(), &window);
        window.TypDp1();
        if (print) print::VyberTisku1(dm, 4, &window);
    });
    window.setCommand(QStringLiteral("Uhrazenzvazk1"), [&window, &dm]() { obligations::Uhrazenzvazk1Click(dm, &window); });
    window.setCommand(QStringLiteral("Bankovnvpisy1"), [&window, &dm]() { statements::BankovniVypisy1Click(dm, &window); });
    window.setCommand(QStringLiteral("slovnvknizezvazk1"), [&window, &dm]() { obligations::slovnvknizezvazk1Click(dm, &window); });
    window.setCommand(QStringLiteral("Odmaznknihy1"), [&window, &dm]() { obligations::Odmaznknihypkazazvazk1Click(dm, &window); });
    obligations::setAfterEntry([&dm](QWidget *parent) { obligations::Opa1(dm, parent); });
    auto chooserWindow = std::make_shared<std::unique_ptr<TAuto1Form>>();
    auto chooserRoot = std::make_shared<QString>();
    window.dataLocation = [&window]() {
        TAu5Form location(window.programFolder(), window.programIniPath(), &window);
        location.exec();
        const bool changed = location.dataRoot() != window.dataRoot();
        window.setDataRoot(location.dataRoot());
        return changed && location.restartNeeded();
    };
    window.chooser = [&window, &dm, chooserWindow, chooserRoot]() {
        // No data set is open while the chooser shows.
        dm.closeDataSet();
        if (!*chooserWindow || *chooserRoot != window.dataRoot()) {
            chooserWindow->reset(new TAuto1Form(window.dataRoot(), window.programIniPath(), &window));
            *chooserRoot = window.dataRoot();
            (*chooserWindow)->status = [&window](const QString &t) { window.setPanelText(0, t); };
        }
        TAuto1Form &chooser = **chooserWindow;
        chooser.dataLocation = [&window]() {
            const QString before = window.dataRoot();
            TAu5Form location(window.programFolder(), window.programIniPath(), &window);
            location.exec();
            window.setDataRoot(location.dataRoot());
            return location.dataRoot() != before;
        };
        chooser.choose();
        if (chooser.aborted()) return ChooserResult::Abort;
        if (const auto c = chooser.current()) {
            window.setDataSetFolder(c->adresar);
            ui::setDataSetIni(window.dataSetIniPath());
            maintenance::finishInterruptedRestore(window.dataRoot(), c->adresar.trimmed());   // after a crash mid-restore
            data::openDataSet(dm, window.dataRoot(), c->adresar);
            print::VyberTisk1(dm, 2, &window);
        } else {
            window.setDataSetFolder(QString());
        }
        return ChooserResult::Open;
    };
}

int runProgram(int argc, char **argv)
{
    // Czech whatever the system's locale, Qt's own dialogs (file choice, printing) included.
    ui::CzechLocale czech;
    QApplication app(argc, argv);
    czech.applicationCreated();
    QApplication::setApplicationName(QStringLiteral("Velorad"));
    QApplication::setOrganizationName(QStringLiteral("Tarnel"));
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("velorad"));
    QPixmap picture(360, 160);
    picture.fill(QColor(0x20, 0x4a, 0x87));
    {
        QPainter p(&picture);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(28);
        f.setBold(true);
        p.setFont(f);
        p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Velorad"));
    }
    QSplashScreen splash(picture);
    splash.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    app.processEvents();

    const QString programFolder = resolveProgramFolder(QCoreApplication::applicationDirPath());
    data::TDM1 &dm = data::createDataModule();
    data::installTableRules(dm);
    dm.OrvSession.close();
    dm.OrvSession.setNetDir(programFolder);
    dm.OrvSession.open();
    int result = 0;
    {
        TMainForm window(dm, programFolder);
        wireMainWindow(window, dm);
        QApplication::restoreOverrideCursor();
        splash.finish(&window);
        window.show();
        window.activateWindow();
        result = app.exec();
    }
    data::destroyDataModule();
    return result;
}

} // namespace app

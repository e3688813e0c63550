#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class TDBCheckBoxz;
class TDBComboBoxz;
class TDBEditz;
class TDBGrid;
class TDBNavigator;
} // namespace ui

namespace print {

class PrintHost;
class TPrevForm;

// The print centre's page "Přenos příkazů": the list of the transferred orders, re-printing
// them with the settings stored with each, their list, and deleting one or all of them.
class TransferredOrdersPage : public QWidget {
    Q_OBJECT
public:
    // host: the print centre's settings and their saving; preview: the preview window to use.
    TransferredOrdersPage(PrintHost &host, std::function<TPrevForm *()> preview, data::TDM1 &dm, QWidget *parent);
    ~TransferredOrdersPage() override;

    // PickReportPr: the selected order in the preview (browsing through all of them with
    // "Procházet stránky v náhledu"), or the orders "Vytisknout" names on the printer.
    void PickReportPr(bool print);
    // "&Seznam": the list of the transferred orders in the preview.
    void Seznam();
    // "Vy&mazat příkaz" and "Vymazat &vše".
    void VymazatPrikaz();
    void VymazatVse();
    // F6 on this page: "&Náhled" or "&Tisk" by the print centre's F6 choice.
    void f6(bool print);
    // The page's own keys (Ctrl+Home, PgUp, PgDn, Ctrl+End move between the orders); true
    // when the key was used.
    bool handleKey(QKeyEvent &e);
    // "Počet příkazů: " and the number of transferred orders.
    void updateCount();

    ui::TDBGrid *DBGridPmdf = nullptr;
    ui::TDBNavigator *DBNavigatorPmdf = nullptr;
    QPushButton *VymazatButton = nullptr;
    QPushButton *VymazatVseButton = nullptr;
    QLabel *LabelPc = nullptr;
    QPushButton *SeznamButton = nullptr;
    ui::TDBEditz *DBEditVh5 = nullptr;
    ui::TDBEditz *DBEditVl5 = nullptr;
    ui::TDBEditz *DBEditKop5 = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxPk5 = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxPrh1 = nullptr;
    ui::TDBComboBoxz *DBComboBoxTrh1 = nullptr;
    QPushButton *PreviewButton5 = nullptr;
    QPushButton *TiskButton5 = nullptr;

private:
    class Browser;
    bool hasOrders();
    bool prepare();
    void setRunning(bool running);
    void printOrders();
    void previewOrder();
    // Asks the question, runs the deletion with the hourglass and says done in the status bar.
    void deleteOrders(const QString &question, const std::function<void()> &deletion, const QString &done);

    PrintHost &m_host;
    std::function<TPrevForm *()> m_preview;
    data::TDM1 &m_dm;
    bool m_running = false;
    std::function<void(int)> m_savedCountHook;
};

} // namespace print

#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QPushButton;

namespace ui {
class TEditz;
}

namespace orders {

// A search by date ("Vyhledávání podle datumu"): an edit for the date as the user types it,
// "&Najdi" and "&Zavřít". Najdi completes the typed date, writes it back as dd.mm.yyyy and lets
// the window move its list; when that finds no row of the day the window's message is shown.
class DateSearchForm : public QDialog {
    Q_OBJECT
public:
    // placeName: the INI keys of the place ("Vyhledavani3"); find moves the list to the date and
    // says whether a row of that day exists; missing is the message when none does.
    DateSearchForm(const QString &objectName, const QString &placeName, std::function<bool(const QDate &)> find,
                   std::function<QString(const QDate &)> missing, QWidget *parent = nullptr);
    // "&Najdi".
    void find();

    ui::TEditz *FindEdit = nullptr;
    QPushButton *NajdiButton = nullptr;
    QPushButton *ZavritButton = nullptr;

private:
    std::function<bool(const QDate &)> m_find;
    std::function<QString(const QDate &)> m_missing;
};

} // namespace orders

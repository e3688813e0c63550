#include "date_search_window.h"

#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace orders {

DateSearchForm::DateSearchForm(const QString &objectName, const QString &placeName, std::function<bool(const QDate &)> find,
                               std::function<QString(const QDate &)> missing, QWidget *parent)
    : QDialog(parent), m_find(std::move(find)), m_missing(std::move(missing))
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Vyhledávání podle datumu"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    FindEdit = new ui::TEditz(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setMaxLength(10);
    FindEdit->setEnterTab(false);
    FindEdit->setMinimumWidth(FindEdit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    ui::setHint(FindEdit, QStringLiteral("Napište datum, který hledáte"));
    NajdiButton = new QPushButton(QStringLiteral("&Najdi"), this);
    NajdiButton->setObjectName(QStringLiteral("NajdiButton"));
    NajdiButton->setDefault(true);
    connect(NajdiButton, &QPushButton::clicked, this, [this]() { this->find(); });
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    ZavritButton->setAutoDefault(false);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FindEdit, 1);
    layout->addWidget(NajdiButton);
    layout->addWidget(ZavritButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new ui::WindowPlace(this, placeName, QPoint(0, 0));
    FindEdit->setFocus(Qt::OtherFocusReason);
}

void DateSearchForm::find()
{
    const QDate today = data::program().today();
    const QDate date = data::readDateText(data::DatumAll(FindEdit->text(), today), today);
    if (!date.isValid()) {
        ui::Msg::information(QStringLiteral("„%1“ není platné datum.").arg(FindEdit->text()), this);
        FindEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    FindEdit->setText(db::formatDate(date, QStringLiteral("dd.mm.yyyy")));
    bool found = false;
    try {
        found = m_find && m_find(date);
    } catch (const db::DbError &) {
    }
    if (!found && m_missing) ui::Msg::information(m_missing(date), this);
}

} // namespace orders

#include "banking_warnings_window.h"

#include "data/banking_checks.h"
#include "platform/calendar/holidays.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/formats.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/field_warning.h"

#include <QLineEdit>

namespace orders {

namespace {

// The longest IBAN with a blank after every four characters.
constexpr int kIbanInput = 34 + 8;

} // namespace

void ibanIntoAccount(ui::TDBEditz *account, ui::TDBEditz *bankCode)
{
    if (!account || account->isReadOnly()) return;
    account->setInputLength(kIbanInput);
    account->storeInstead = [account, bankCode](const QString &typed) {
        db::Field *f = account->field();
        if (!f) return false;
        QString compact = typed;
        compact.remove(QLatin1Char(' '));
        const bool iban = compact.size() > 2 && compact.at(0).isLetter() && compact.at(1).isLetter() &&
                          compact.size() > f->size();
        if (!iban) {
            if (typed.size() > f->size())
                throw db::DbError(db::ErrInvalidValue,
                                  QStringLiteral("Číslo účtu může mít nejvýše %1 znaků.").arg(f->size()));
            return false;
        }
        QString why;
        const std::optional<data::CzechAccount> czech = data::accountFromIban(typed.trimmed(), &why);
        if (!czech) throw db::DbError(db::ErrInvalidValue, why);
        f->setAsString(czech->account);
        if (bankCode && bankCode->field() && !bankCode->isReadOnly()) bankCode->field()->setAsString(czech->bankCode);
        return true;
    };
}

void warnOnBankingDetails(QLineEdit *account, QLineEdit *bankCode, QLineEdit *variableSymbol, QLineEdit *constantSymbol,
                          QLineEdit *specificSymbol)
{
    // A Czech IBAN typed into a bound account field becomes the account and its bank code;
    // while it is being typed, the field warns only about what would stop that.
    auto *bound = qobject_cast<ui::TDBEditz *>(account);
    if (bound) ibanIntoAccount(bound, qobject_cast<ui::TDBEditz *>(bankCode));
    if (account)
        ui::warnWhen(account, [iban = bound != nullptr](const QString &text) {
            const QString t = text.trimmed();
            if (iban && t.size() > 2 && t.at(0).isLetter() && t.at(1).isLetter()) {
                QString why;
                return data::accountFromIban(t, &why) ? QString() : why;
            }
            return data::checkAccountNumber(text);
        });
    if (bankCode) ui::warnWhen(bankCode, data::checkBankCode);
    if (variableSymbol) ui::warnWhen(variableSymbol, data::checkVariableSymbol);
    if (constantSymbol) ui::warnWhen(constantSymbol, data::checkConstantSymbol);
    if (specificSymbol) ui::warnWhen(specificSymbol, data::checkSpecificSymbol);
}

QString holidayWarning(const QString &dateText)
{
    const QString t = dateText.trimmed();
    if (t.isEmpty()) return {};
    const QDate date = db::parseDate(t);
    const QString name = calendar::holidayName(date);
    if (name.isEmpty()) return {};
    return QStringLiteral("%1 je státní svátek (%2): banky ten den příkazy nezpracují.")
        .arg(db::formatDate(date, QStringLiteral("dd.mm.yyyy")), name);
}

void warnOnHoliday(QLineEdit *date)
{
    if (date) ui::warnWhen(date, holidayWarning);
}

void nameFollowsCode(ui::TDBEditz *bankCode, ui::TDBEditz *bankName)
{
    if (!bankCode || !bankName) return; // a window without one of the two fields
    QObject::connect(bankCode, &ui::TDBEditz::exited, bankName, [bankCode, bankName]() {
        db::Field *name = bankName->field();
        db::Field *code = bankCode->field();
        if (!name || !code || !name->isNull() || !bankName->text().trimmed().isEmpty()) return;
        const QString known = data::bankCodes().name(code->asString().trimmed());
        if (known.isEmpty() || !bankName->dataset() || !bankName->dataset()->isEditing()) return;
        try {
            name->setAsString(known);
        } catch (const db::DbError &) {
        }
    });
}

} // namespace orders

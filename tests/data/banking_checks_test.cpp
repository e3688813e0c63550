// The Czech banking checks: account numbers, bank codes, symbols and IBANs.
#include "data/banking_checks.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(BankingChecks, AccountNumbers)
{
    struct Case {
        const char *account;
        const char *warning; // "" when it passes
    } cases[] = {
        {"", ""},
        {"19-2000145399", ""},
        {"2000145399", ""},
        {"000019-2000145399", ""},                                    // the prefix in six digits
        {"0000019-123457", "Předčíslí účtu může mít nejvýše 6 číslic."},
        {"19-123457", ""},
        {"0000123457", ""},                                           // leading zeros of the number
        {"123456", "Číslo účtu nevyhovuje kontrole modulo 11."},
        {"18-123457", "Číslo účtu nevyhovuje kontrole modulo 11."},   // the prefix fails
        {"0000000000", "Číslo účtu musí mít aspoň dvě nenulové číslice."},
        {"1000000000", "Číslo účtu musí mít aspoň dvě nenulové číslice."},
        {"12345678901", "Číslo účtu musí mít 2 až 10 číslic."},
        {"7", "Číslo účtu musí mít 2 až 10 číslic."},
        {"12a457", "Číslo účtu smí mít jen číslice a jednu pomlčku za předčíslím."},
        {"1-2-3", "Číslo účtu smí mít jen číslice a jednu pomlčku za předčíslím."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(data::checkAccountNumber(QString::fromLatin1(c.account)), QString::fromUtf8(c.warning)) << c.account;
}

TEST(BankingChecks, BankCodesSymbolsAndANewerList)
{
    EXPECT_EQ(data::checkBankCode(QStringLiteral("0100")), QString());
    EXPECT_EQ(data::bankCodes().name(QStringLiteral("0800")), QStringLiteral("Česká spořitelna, a.s."));
    EXPECT_EQ(data::checkBankCode(QStringLiteral("0123")), QStringLiteral("Kód banky 0123 není v seznamu bank."));
    EXPECT_EQ(data::checkBankCode(QStringLiteral("100")), QStringLiteral("Kód banky musí mít čtyři číslice."));
    for (const char *ks : {"5", "0005", "6", "51", "0051", "1178", "2178", "3178", "498", "0498", "598", "898"})
        EXPECT_EQ(data::checkConstantSymbol(QString::fromLatin1(ks)),
                  QStringLiteral("Konstantní symbol %1 si banky vyhrazují pro sebe.").arg(QString::fromLatin1(ks)))
            << ks;
    EXPECT_EQ(data::checkConstantSymbol(QStringLiteral("0308")), QString());
    EXPECT_EQ(data::checkConstantSymbol(QStringLiteral("12345")), QStringLiteral("Konstantní symbol může mít nejvýše 4 číslice."));
    EXPECT_EQ(data::checkVariableSymbol(QStringLiteral("2026001")), QString());
    EXPECT_EQ(data::checkVariableSymbol(QStringLiteral("12345678901")), QStringLiteral("Variabilní symbol může mít nejvýše 10 číslic."));
    EXPECT_EQ(data::checkSpecificSymbol(QStringLiteral("7x")), QStringLiteral("Specifický symbol smí mít jen číslice."));
    // A newer list in the data root replaces the shipped one.
    testsupport::TempDir root;
    QFile f(root.file(QStringLiteral("bank-codes.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code;name;bic;certis\n0123;Nová banka;;1\n");
    f.close();
    data::useBankCodesOf(root.path());
    EXPECT_EQ(data::checkBankCode(QStringLiteral("0123")), QString());
    EXPECT_EQ(data::bankCodes().size(), 1);
}

TEST(BankingChecks, IbanBothWays)
{
    EXPECT_EQ(data::ibanOf(QStringLiteral("19-2000145399"), QStringLiteral("0800")), QStringLiteral("CZ65 0800 0000 1920 0014 5399"));
    const auto a = data::accountFromIban(QStringLiteral("CZ65 0800 0000 1920 0014 5399"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->account, QStringLiteral("19-2000145399"));
    EXPECT_EQ(a->bankCode, QStringLiteral("0800"));
    const auto b = data::accountFromIban(data::ibanOf(QStringLiteral("123457"), QStringLiteral("0100")));
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->account, QStringLiteral("123457"));
    QString why;
    EXPECT_FALSE(data::accountFromIban(QStringLiteral("CZ6608000000192000145399"), &why));
    EXPECT_EQ(why, QStringLiteral("IBAN CZ6608000000192000145399 má chybné kontrolní číslice."));
    EXPECT_FALSE(data::accountFromIban(QStringLiteral("SK3112000000198742637541"), &why));
    EXPECT_EQ(data::ibanOf(QStringLiteral("123456"), QStringLiteral("0100")), QString()); // fails modulo 11
}

} // namespace

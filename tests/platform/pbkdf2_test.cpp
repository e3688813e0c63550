#include "platform/crypto/pbkdf2.h"

#include <QList>
#include <QPasswordDigestor>
#include <QString>
#include <gtest/gtest.h>

namespace {

// The stored password hashes were made by Qt's PBKDF2 (QPasswordDigestor); the program's own
// derivation gives the same key byte for byte, so every stored hash still verifies.
TEST(Pbkdf2, SameKeysAsQtsDigestor)
{
    const QByteArray longPassword = QByteArray("dlouhé heslo ").repeated(20);
    const QList<QByteArray> passwords{QByteArray(), QByteArray("a"), QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy").toUtf8(),
                                      QByteArray(64, 'x'), QByteArray(65, 'y'), longPassword};
    const QList<QByteArray> salts{QByteArray(), QByteArray::fromHex("00ff10203040506070808090a0b0c0d0"), QByteArray("sůl").repeated(30)};
    for (const QByteArray &password : passwords)
        for (const QByteArray &salt : salts)
            for (int iterations : {1, 2, 3, 1000})
                for (int length : {1, 20, 32, 33, 64, 100})
                    EXPECT_EQ(crypto::pbkdf2Sha256(password, salt, iterations, length).toHex(),
                              QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations, length).toHex())
                        << password.constData() << " / " << salt.toHex().constData() << " / " << iterations << " / " << length;
    // The program's own setting: 20,000 rounds, a 16-byte salt, a 32-byte key.
    const QByteArray salt = QByteArray::fromHex("8f3a0c5d11e24b7a9c0d5e6f7a8b9c0d");
    EXPECT_EQ(crypto::pbkdf2Sha256(QStringLiteral("Heslo ěščřžýáíé").toUtf8(), salt, 20000, 32),
              QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QStringLiteral("Heslo ěščřžýáíé").toUtf8(), salt, 20000, 32));
}

TEST(Pbkdf2, PublishedVector)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256 (P = "passwd", S = "salt", c = 1, dkLen = 64).
    EXPECT_EQ(crypto::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}

TEST(Pbkdf2, NoKeyWithoutRoundsOrLength)
{
    EXPECT_TRUE(crypto::pbkdf2Sha256("heslo", "salt", 0, 32).isEmpty());
    EXPECT_TRUE(crypto::pbkdf2Sha256("heslo", "salt", 1, 0).isEmpty());
}

} // namespace

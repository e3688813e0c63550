#include "pbkdf2.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace crypto {

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength)
{
    if (iterations < 1 || keyLength < 1) return {};
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    key.reserve(keyLength + 32);
    char index[4];
    for (quint32 block = 1; key.size() < keyLength; ++block) {
        // U1 = HMAC(password, salt || INT(block)), Ui = HMAC(password, Ui-1); the block is their XOR.
        qToBigEndian(block, index);
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < t.size(); ++k) t[k] = char(t[k] ^ u[k]);
        }
        key += t;
    }
    key.truncate(keyLength);
    return key;
}

} // namespace crypto

#pragma once

#include <QByteArray>

namespace crypto {

// PBKDF2 with HMAC-SHA256 (RFC 8018): a key of keyLength bytes from a password and a salt.
// No key (an empty array) for fewer than one iteration or a non-positive length.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

} // namespace crypto

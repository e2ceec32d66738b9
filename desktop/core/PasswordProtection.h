#pragma once

#include <QString>

namespace brevoro {

// The stored form of a password: a salted, iterated SHA-256 digest, so the stored row never holds the
// password as readable text and nothing can show it back. "sha256i$<iterations>$<salt>$<digest>",
// salt and digest in Base64.
QString protectPassword(const QString& password);
bool isProtectedPassword(const QString& stored);
bool passwordMatches(const QString& password, const QString& stored);

} // namespace brevoro

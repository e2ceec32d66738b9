// The stored form of the preferences dialog's password.
#include "desktop/core/PasswordProtection.h"

#include <gtest/gtest.h>

namespace brevoro {
namespace {

TEST(PreferencesDialogPassword, StoredFormHidesThePasswordAndStillMatchesIt) {
    const QString stored = protectPassword(QStringLiteral("s3cret"));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(isProtectedPassword(stored));
    EXPECT_TRUE(passwordMatches(QStringLiteral("s3cret"), stored));
    // The match is exact: a typed password that differs only by one blank at its end must fail, so
    // no side may trim.
    EXPECT_FALSE(passwordMatches(QStringLiteral("s3cret "), stored));
    EXPECT_NE(protectPassword(QStringLiteral("s3cret")), stored); // salted: no two stored forms alike
}

TEST(PreferencesDialogPassword, ReadableOrDamagedRowsAreNotTheProtectedForm) {
    // One defect a row: no separators at all, a null string, a zero in the second field, two empty
    // last fields, another leading tag.
    for (const QString& text : {QStringLiteral("s3cret"), QString(), QStringLiteral("sha256i$0$AAAA$AAAA"),
                                QStringLiteral("sha256i$10$$"), QStringLiteral("md5$1$AAAA$AAAA")}) {
        EXPECT_FALSE(isProtectedPassword(text)) << text.toStdString();
        // The empty password is the probe, since a row without usable content must not pass as
        // matching it.
        EXPECT_FALSE(passwordMatches(QString(), text)) << text.toStdString();
    }
}

} // namespace
} // namespace brevoro

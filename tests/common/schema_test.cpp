#include "common/Schema.h"

#include <gtest/gtest.h>

using namespace brevoro;

// Qt binds a null QString as Null, and Null never equals the empty text in a lookup by name.
TEST(StoredValue, AnEmptyTextIsStoredAsTextNotNull) {
    const schema::Column* firstName =
        schema::column(QStringLiteral("Patient_T"), QStringLiteral("First_Name_NV"));
    ASSERT_NE(firstName, nullptr);
    const QVariant stored = schema::storedValue(*firstName, QVariant(QString()));
    EXPECT_FALSE(stored.toString().isNull());
    EXPECT_EQ(stored.toString(), QString());
    EXPECT_TRUE(schema::storedValue(*firstName, QVariant()).isNull());
}

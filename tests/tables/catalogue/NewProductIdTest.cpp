#include "tables/catalogue/mduCatalogue.h"
#include "tests/tables/common/TableFixture.h"

#include <QStringList>

using namespace cw;

namespace {

class NewProductId : public test::TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        run(QStringLiteral("create table Product (ProductID long primary key, Name text(50))"));
    }
};

// Keys come from the walk down the run that starts at the negative key nearest to zero; a gap
// further down is not looked for, and positive keys never count.
TEST_F(NewProductId, FirstFreeBelowTheHighestNegativeRun)
{
    struct Case {
        const char* name;
        QList<int> keys;
        qint32 expected;
    };
    const Case cases[] = {
        {"empty table", {}, -2},
        {"only catalogue rows", {1, 2, 40}, -2},
        {"a single -1", {-1}, -2},
        {"one run", {-2, -3, -4}, -5},
        {"gap after the run", {-2, -3, -7}, -4},
        {"gap above the run is left", {-5, -6}, -7},
        {"unordered keys with positives", {7, -3, 3, -2, -5}, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("delete from Product"));
        for (int key : c.keys)
            run(QStringLiteral("insert into Product (ProductID, Name) values (%1, 'p%2')").arg(key).arg(key + 100));
        EXPECT_EQ(mduCatalogue::GetNewProductID(*db), c.expected);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace

/*
 * Finds a free negative Product key by walking the negative keys down from zero to the first gap.
 */
#include "tables/catalogue/mduCatalogue.h"

#include <memory>

namespace cw::mduCatalogue {

qint32 GetNewProductID(clsDatabase& product)
{
    std::unique_ptr<Recordset> rs;
    if (!product.OpenRecordSet(QStringLiteral("select ProductID from Product where ProductID < 0 order by ProductID Desc "),
                               rs, 4))
        return -2;
    qint32 next = rs->Field(0).toInt();
    rs->MoveNext();
    --next;
    // next is one below the last key passed, so stopping here leaves it unused.
    while (!rs->IsEOF() && rs->Field(0).toInt() == next) {
        rs->MoveNext();
        --next;
    }
    return next;
}

} // namespace cw::mduCatalogue

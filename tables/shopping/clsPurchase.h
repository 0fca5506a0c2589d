#pragma once

#include "tables/shopping/clsPurchaseBase.h"

namespace cw {

// A purchase: one shop visit with its dates, totals, payment and status ("T" unconfirmed and
// editable, "C" confirmed). Its lines are PurchaseDetail rows (clsPurchaseDetail).
class clsPurchase : public clsPurchaseBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsPurchase(QObject* parent = nullptr) : clsPurchaseBase(parent) {}

    // The name of the newest unconfirmed purchase (highest PurchaseID with status "T"), "" when
    // there is none. Ordered by the key so that, with several unconfirmed purchases, the answer
    // does not depend on the order the engine happens to return rows in. The query's read-only
    // rows become the current set: reopen the table (OpenRecordSet, type 1) before StartUpdate.
    Q_INVOKABLE QString GetLastUnconfirmPurchaseName();
};

} // namespace cw

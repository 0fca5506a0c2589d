/*
 * Each caption is looked up in the vocabulary again on every call, so no translated text is kept
 * here. A value becomes text by one of two routes, chosen by the format alone and not by the type
 * of the value.
 */
#include "lib/mduConstant.h"

#include "lib/mduFormLib.h"
#include "lib/mduLibDates.h"
#include "platform/VbValue.h"

namespace cw::mduConstant {

QString CaptionNew() { return mduFormLib::Vocabulary(QStringLiteral("&New")); }
QString CaptionClear() { return mduFormLib::Vocabulary(QStringLiteral("C&lear")); }
QString CaptionDelete() { return mduFormLib::Vocabulary(QStringLiteral("&Delete")); }
QString CaptionAdd() { return mduFormLib::Vocabulary(QStringLiteral("&Add")); }
QString CaptionUpdate() { return mduFormLib::Vocabulary(QStringLiteral("&Update")); }
QString CaptionPurchase() { return mduFormLib::Vocabulary(QStringLiteral("&Purchase")); }
QString CaptionConfirm() { return mduFormLib::Vocabulary(QStringLiteral("C&onfirm")); }

bool HasDollarSign(const QString& format)
{
    return format.contains(u'$');
}

QString FormatValue(const QVariant& value, const QString& format)
{
    // "$#,##0.00" takes this route, while "#,##0.00" falls through to vb::Format with its mask
    // intact.
    if (HasDollarSign(format))
        return mduLib::FormatCurrencyText(value);
    return vb::Format(value, format);
}

} // namespace cw::mduConstant

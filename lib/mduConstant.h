#pragma once

#include <QString>
#include <QVariant>

// The record windows' standard button captions, passed through the regional vocabulary, and
// the one value formatter of grids, summaries and money texts. Windows learn their mode by
// comparing a button's caption with these results, so the captions must come from here.

namespace cw::mduConstant {

QString CaptionNew();
// New's caption while a new record is entered. Its access key is L: Alt+C is the Close button's,
// and of two buttons sharing a key Alt presses neither, it only moves the focus between them.
QString CaptionClear();
QString CaptionDelete();
QString CaptionAdd();
QString CaptionUpdate();
QString CaptionPurchase();
QString CaptionConfirm();

// True when the format holds "$" anywhere.
bool HasDollarSign(const QString& format);
// A format with "$" gives the locale's currency text of the value (the mask itself is not
// applied); any other format is a number, date or text mask of vb::Format.
QString FormatValue(const QVariant& value, const QString& format);

} // namespace cw::mduConstant

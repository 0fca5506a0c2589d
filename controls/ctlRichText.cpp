#include "controls/ctlRichText.h"

#include "lib/mduRtf.h"

namespace cw {

ctlRichText::ctlRichText(QWidget* parent) : QTextEdit(parent) {}

QString ctlRichText::TextRTF() const
{
    return mduRtf::TextRTF(*this);
}

void ctlRichText::setTextRTF(const QString& rtf)
{
    mduRtf::SetTextRTF(*this, rtf);
}

} // namespace cw

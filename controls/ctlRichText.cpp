/*
 * Remembers a note both as given and as the document writes it back, so an unedited note is
 * returned exactly as given.
 */
#include "controls/ctlRichText.h"

#include "lib/mduRtf.h"

namespace cw {

ctlRichText::ctlRichText(QWidget* parent) : QTextEdit(parent) {}

QString ctlRichText::TextRTF() const
{
    const QString written = mduRtf::TextRTF(*this);
    return written == m_givenShown ? m_given : written;
}

void ctlRichText::setTextRTF(const QString& rtf)
{
    mduRtf::SetTextRTF(*this, rtf);
    m_given = rtf;
    m_givenShown = mduRtf::TextRTF(*this);
}

bool ctlRichText::ChangedSinceGiven() const
{
    return mduRtf::TextRTF(*this) != m_givenShown;
}

void ctlRichText::TakeShownAsGiven()
{
    // Must come before m_givenShown is renewed: afterwards TextRTF would find a match and return
    // the old m_given.
    m_given = TextRTF();
    m_givenShown = mduRtf::TextRTF(*this);
}

} // namespace cw

/*
 * Swaps a text for its gVocabulary entry, keeping the text when that is blank.
 */
#include "lib/mduFormLib.h"

#include "lib/Globals.h"
#include "lib/mduLibSettings.h"

namespace cw::mduFormLib {

QString Vocabulary(const QString& text)
{
    const QString regional = mduLib::LookupValue(text, gVocabulary);
    return regional.trimmed().isEmpty() ? text : regional;
}

} // namespace cw::mduFormLib

#pragma once

#include <QString>

// The regional vocabulary lookup (the vocabulary itself is gVocabulary, loaded by the shell).
// The translation of whole windows lives with the windows; this is the part the captions of
// the lower layers need.

namespace cw::mduFormLib {

// The regional text of `text` when gVocabulary holds a record for it (key trimmed, any letter
// case; `text` itself not trimmed) whose value is not blank; otherwise `text` unchanged.
QString Vocabulary(const QString& text);

} // namespace cw::mduFormLib

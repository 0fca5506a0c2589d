#pragma once

// The program's look beside the desktop's style: the style's own drawing and sizes, with a scroll
// bar's thumb drawn darker than the groove it runs in. The toolkit's default style draws the thumb
// lighter than its groove, so that a long thumb at the top of a bar reads as the groove and the
// short groove left under it reads as a thumb standing at the bottom.

namespace cw::mduFormLib {

// Gives the program this look from now on; once is enough.
void InstallProgramStyle();

} // namespace cw::mduFormLib

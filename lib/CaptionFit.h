#pragma once

class QTreeView;
class QWidget;

// Captions laid out in twips for the design's narrow system font are wider in the fonts a Linux
// desktop uses. Each time a label, push button, check box or radio button is shown or paints, a
// caption that does not fit first takes free room beside it (room no other control of its parent
// uses, inside the frame drawn around it), then a slightly smaller font (down to 85 % of its own,
// never below 8 points); what still does not fit stays as it is. A caption that fits again gets
// its own font back. Trees without a visible header scroll sideways to their widest item instead
// of cutting it off.

namespace cw::mduFormLib {

// Fits the captions of every window of the program from now on; once is enough.
void InstallCaptionFitting();
// Fits one widget's caption now (what the painting does).
void FitCaption(QWidget* widget);
// Sizes a tree whose header is hidden to its widest item, with a scroll bar where it is wider.
void ScrollInsteadOfCutting(QTreeView* tree);

} // namespace cw::mduFormLib

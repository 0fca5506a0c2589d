#include "shell/services/mduTranslate.h"

#include "controls/ctlFlexGrid.h"
#include "lib/Globals.h"
#include "lib/mduFormLib.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTabWidget>

namespace cw::mduFormLib {

void TranslateForm(QWidget* window)
{
    if (!window || gVocabulary.size() < 2)
        return;
    for (QLabel* label : window->findChildren<QLabel*>())
        label->setText(Vocabulary(label->text()));
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // The buttons a tab bar or a scroll bar makes for itself carry no caption of ours.
        if (button->objectName().startsWith(QLatin1String("qt_")))
            continue;
        button->setText(Vocabulary(button->text()));
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->isSeparator() && !action->objectName().startsWith(QLatin1String("qt_")))
            action->setText(Vocabulary(action->text()));
    }
    // The editable grid keeps its header in its inner plain grid, so each header is met once.
    for (ctlFlexGrid* grid : window->findChildren<ctlFlexGrid*>()) {
        if (grid->Rows() < 1)
            continue;
        for (int c = 1; c < grid->Cols(); ++c)
            grid->setTextMatrix(0, c, Vocabulary(grid->TextMatrix(0, c)));
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, Vocabulary(tabs->tabText(i)));
}

} // namespace cw::mduFormLib

/*
 * Classifies, reads and writes a target field known just as a QObject, so that a helper need not
 * know the control's class. The functions try qobject_cast class by class and act on the first
 * match. A null pointer casts to none of them and so counts as no target.
 */
#include "windows/helpers/TargetControl.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace cw {

TargetKind KindOfTarget(const QObject* target)
{
    if (qobject_cast<const ctlEditGrid*>(target))
        return TargetKind::Grid;
    if (qobject_cast<const QLineEdit*>(target) || qobject_cast<const ctlNumericText*>(target))
        return TargetKind::Text;
    if (qobject_cast<const QComboBox*>(target))
        return TargetKind::List;
    if (qobject_cast<const QLabel*>(target))
        return TargetKind::Label;
    return TargetKind::None;
}

QString TargetText(const QObject* target, int gridCol)
{
    if (const auto* grid = qobject_cast<const ctlEditGrid*>(target))
        return grid->TextMatrix(grid->Row(), gridCol);
    if (const auto* line = qobject_cast<const QLineEdit*>(target))
        return line->text();
    if (const auto* number = qobject_cast<const ctlNumericText*>(target))
        return number->Text();
    if (const auto* list = qobject_cast<const QComboBox*>(target))
        return list->currentText();
    if (const auto* label = qobject_cast<const QLabel*>(target))
        return label->text();
    return QString();
}

bool SetTargetText(QObject* target, int gridCol, const QString& text, bool labels)
{
    if (auto* grid = qobject_cast<ctlEditGrid*>(target)) {
        // Set from a helper by the person's hand: the cell takes it as typed.
        grid->TakeEnteredText(grid->Row(), gridCol, text);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        line->setText(text);
        return true;
    }
    if (auto* number = qobject_cast<ctlNumericText*>(target)) {
        number->setText(text);
        return true;
    }
    // Tried before the plain combo box, so that a TypeCombo is set through its own setText.
    if (auto* combo = qobject_cast<TypeCombo*>(target)) {
        combo->setText(text);
        return true;
    }
    if (auto* list = qobject_cast<QComboBox*>(target)) {
        // A list that cannot be edited takes just the texts it holds: for any other, findText
        // gives -1, which leaves nothing chosen, and the result is still true.
        if (list->isEditable())
            list->setEditText(text);
        else
            list->setCurrentIndex(list->findText(text));
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(target); label && labels) {
        label->setText(text);
        return true;
    }
    return false;
}

bool MoveToNextGridRow(QObject* target)
{
    auto* grid = qobject_cast<ctlEditGrid*>(target);
    // Rows count from 0: in a grid of 5 rows, row 3 moves on to row 4, while row 4 is the last and
    // stays.
    if (!grid || grid->Row() >= grid->Rows() - 1)
        return false;
    grid->setRow(grid->Row() + 1);
    grid->setRowSel(grid->Row());
    grid->SelectOneRow();
    return true;
}

} // namespace cw

#include "windows/frame/frmRecordFrame.h"

#include "controls/ctlEditGrid.h"

namespace cw {

void frmRecordFrame::BindLines(ctlEditGrid* grid, LineBinding binding)
{
    if (!grid)
        return;
    for (BoundLines& bound : m_lineBindings)
        if (bound.grid == grid) {
            bound.binding = std::move(binding);
            return;
        }
    m_lineBindings.append({grid, std::move(binding)});
}

void frmRecordFrame::BindNoStoredLines(ctlEditGrid* grid, const QString& why)
{
    LineBinding binding;
    binding.noStoredLines = why.isEmpty() ? QStringLiteral("it shows no stored lines") : why;
    BindLines(grid, std::move(binding));
}

const LineBinding* frmRecordFrame::LineBindingOf(const ctlEditGrid* grid) const
{
    for (const BoundLines& bound : m_lineBindings)
        if (bound.grid == grid)
            return &bound.binding;
    return nullptr;
}

QList<QPair<ctlEditGrid*, const LineBinding*>> frmRecordFrame::LineBindings() const
{
    QList<QPair<ctlEditGrid*, const LineBinding*>> all;
    for (const BoundLines& bound : m_lineBindings)
        if (bound.grid)
            all.append({bound.grid.data(), &bound.binding});
    return all;
}

} // namespace cw

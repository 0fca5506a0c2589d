/*
 * Packs a drag into one UTF-8 text, source name first, and splits it again at line feeds, so no
 * name or text may contain one.
 */
#include "lib/ControlDrag.h"

#include <QMimeData>

namespace cw::mduFormLib {

QMimeData* ControlDragData(const QString& source, const QStringList& texts)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(kControlDragMime), (QStringList{source} + texts).join(QLatin1Char('\n')).toUtf8());
    return data;
}

bool ReadControlDrag(const QMimeData* data, QString& source, QStringList& texts)
{
    if (!data || !data->hasFormat(QLatin1String(kControlDragMime)))
        return false;
    QStringList lines = QString::fromUtf8(data->data(QLatin1String(kControlDragMime))).split(QLatin1Char('\n'));
    // Splitting gives at least one entry even for empty data, so takeFirst is valid.
    source = lines.takeFirst();
    texts = lines;
    return !source.isEmpty();
}

} // namespace cw::mduFormLib

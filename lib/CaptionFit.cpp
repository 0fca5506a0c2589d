#include "lib/CaptionFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QTreeView>

#include <algorithm>

namespace cw::mduFormLib {
namespace {

constexpr char kOwnFont[] = "cwCaptionOwnFont";
// Below this share of its own size, or below the smallest size a desktop reads well, a caption
// becomes hard to read: it is better to leave it as it is.
constexpr double kSmallestShare = 0.85;
constexpr double kSmallestPoints = 8.0;
constexpr double kSmallestPixels = 11.0;

QString shownText(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap() || Qt::mightBeRichText(label->text()))
            return {};
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    text.remove(QLatin1Char('&'));
    return text.contains(QLatin1Char('\n')) ? QString() : text.trimmed();
}

// The width the caption needs in `font` beyond the text itself: a button's bevel, a check box's
// box and the gap after it.
int chrome(const QWidget* widget)
{
    if (qobject_cast<const QPushButton*>(widget))
        return 8;
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))
        return widget->sizeHint().width() - widget->fontMetrics().horizontalAdvance(shownText(widget));
    return 0;
}

int room(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->contentsRect().width();
    return widget->width();
}

// Widens the widget by `extra` pixels on the side its text leans to, when no other visible
// control of the parent lies there and it stays inside the parent and any frame around it.
bool grow(QWidget* widget, int extra, Qt::Alignment align)
{
    QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return false;
    const QRect now = widget->geometry();
    QRect grown = now;
    if (align & Qt::AlignRight)
        grown.setLeft(now.left() - extra);
    else if (align & Qt::AlignHCenter)
        grown.adjust(-extra / 2, 0, extra - extra / 2, 0);
    else
        grown.setRight(now.right() + extra);
    QRect bounds = parent->rect();
    for (const QObject* child : parent->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (!other || other == widget || other->isWindow() || !other->isVisibleTo(parent))
            continue;
        const QRect place = other->geometry();
        if (place.contains(now))
            bounds = bounds.intersected(place.adjusted(4, 0, -4, 0));   // a frame drawn around the caption
        else if (place.intersects(grown) && !place.intersects(now))
            return false;
    }
    if (!bounds.contains(grown))
        return false;
    widget->setGeometry(grown);
    return true;
}

class CaptionFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Offscreen and unexposed windows may paint late: a shown caption is fitted at once.
        if ((event->type() == QEvent::Paint || event->type() == QEvent::Show) && watched->isWidgetType()
            && (qobject_cast<QLabel*>(watched) || qobject_cast<QAbstractButton*>(watched)))
            FitCaption(static_cast<QWidget*>(watched));
        if (event->type() == QEvent::Show)
            if (auto* tree = qobject_cast<QTreeView*>(watched))
                ScrollInsteadOfCutting(tree);
        return false;
    }
};

} // namespace

void FitCaption(QWidget* widget)
{
    if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QPushButton*>(widget) && !qobject_cast<QCheckBox*>(widget)
        && !qobject_cast<QRadioButton*>(widget))
        return;
    // A layout sizes its widgets to their texts already, and would undo any change made here.
    if (const QWidget* parent = widget->parentWidget(); parent && parent->layout() && parent->layout()->indexOf(widget) >= 0)
        return;
    const QString text = shownText(widget);
    const QVariant kept = widget->property(kOwnFont);
    const QFont own = kept.isValid() ? kept.value<QFont>() : widget->font();
    if (text.isEmpty()) {
        if (kept.isValid())
            widget->setFont(own);
        return;
    }
    auto needs = [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(text) + chrome(widget); };
    int needed = needs(own);
    if (needed <= room(widget)) {
        if (widget->font() != own)
            widget->setFont(own);
        return;
    }
    Qt::Alignment align = Qt::AlignLeft;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    else if (qobject_cast<const QPushButton*>(widget))
        align = Qt::AlignHCenter;
    if (grow(widget, needed - room(widget), align)) {
        if (widget->font() != own)
            widget->setFont(own);
        return;
    }
    const bool inPoints = own.pointSizeF() > 0;
    const double full = inPoints ? own.pointSizeF() : own.pixelSize();
    const double smallest = std::max(full * kSmallestShare, inPoints ? kSmallestPoints : kSmallestPixels);
    for (double size = full - 0.5; size >= smallest; size -= 0.5) {
        QFont smaller = own;
        if (inPoints)
            smaller.setPointSizeF(size);
        else
            smaller.setPixelSize(int(size));
        if (needs(smaller) <= room(widget)) {
            widget->setProperty(kOwnFont, own);
            if (widget->font() != smaller)
                widget->setFont(smaller);
            return;
        }
    }
    if (widget->font() != own)
        widget->setFont(own);
}

void ScrollInsteadOfCutting(QTreeView* tree)
{
    // A header the user sees can be dragged wider; a hidden one cannot.
    if (!tree || !tree->isHeaderHidden())
        return;
    QHeaderView* header = tree->header();
    if (header->stretchLastSection() || header->sectionResizeMode(0) != QHeaderView::ResizeToContents) {
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
}

void InstallCaptionFitting()
{
    static CaptionFitter* fitter = nullptr;
    if (!fitter && qApp) {
        fitter = new CaptionFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}

} // namespace cw::mduFormLib

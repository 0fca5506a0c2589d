/*
 * Repaints the thumb of scroll bars in a darker shade over what the desktop's style has drawn.
 * InstallProgramStyle wraps the present style in a ProgramStyle, which then gets the application's
 * drawing calls and leaves sizes and other controls to the wrapped style.
 */
#include "lib/ProgramStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace cw::mduFormLib {
namespace {

class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || bar->minimum == bar->maximum)
            return;
        const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        // The inset below takes 5 pixels off each dimension, so a thumb under 6 would leave next
        // to nothing to fill.
        if (thumb.width() < 6 || thumb.height() < 6)
            return;
        const bool onThumb = bar->activeSubControls & SC_ScrollBarSlider;
        const int shade = onThumb && (bar->state & State_Sunken) ? 155 : onThumb && (bar->state & State_MouseOver) ? 145 : 130;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(bar->palette.color(QPalette::Button).darker(shade));
        painter->drawRoundedRect(QRectF(thumb).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
        painter->restore();
    }
};

} // namespace

void InstallProgramStyle()
{
    if (!qApp || qobject_cast<QApplication*>(qApp) == nullptr || dynamic_cast<ProgramStyle*>(QApplication::style()))
        return;
    // The base is a fresh instance created by name, since the proxy owns its base and setStyle
    // deletes the style it replaces.
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace cw::mduFormLib

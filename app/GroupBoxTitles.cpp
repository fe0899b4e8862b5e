// Group box titles shown whole: a proxy of the application's style that widens the title's rectangle.
#include "GroupBoxTitles.h"

#include <QGroupBox>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace {

class WholeTitleStyle : public QProxyStyle
{
public:
    // A proxy of the application's style as it is now (a null base: QProxyStyle asks the
    // application for it).
    WholeTitleStyle() : QProxyStyle(nullptr) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
        if (control != CC_GroupBox || subControl != SC_GroupBoxLabel)
            return rect;
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (!box || box->text.isEmpty())
            return rect;
        // The whole advance of the title, within the box.
        const int advance = box->fontMetrics.horizontalAdvance(box->text);
        if (rect.width() < advance)
            rect.setWidth(qMin(advance, option->rect.right() - rect.left()));
        return rect;
    }
};

} // namespace

void showWholeGroupTitles(QWidget *window)
{
    auto *style = new WholeTitleStyle;
    style->setParent(window);
    for (QGroupBox *box : window->findChildren<QGroupBox *>())
        box->setStyle(style);
}

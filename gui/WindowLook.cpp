#include "gui/WindowLook.h"

#include "gui/Fonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>

#include <cmath>

namespace {

#include "gui/ProgramIcon.xpm"

// The application's style with a compact group-box title: the title text in
// the top font-height rows, the frame line right under it and the contents
// from the next row on. Everything else is the base style's.
class CompactGroupBoxStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_GroupBox)
            return rect;
        const int band = titleBand(option);
        if (sub == SC_GroupBoxLabel)
            rect.moveTop(0);
        if (sub == SC_GroupBoxLabel || sub == SC_GroupBoxCheckBox)
            rect.setHeight(std::min(rect.height(), band));
        else if (sub == SC_GroupBoxContents)
            rect.setTop(std::min(rect.top(), band + 1));
        return rect;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameGroupBox || !qobject_cast<const QGroupBox*>(widget)
            || static_cast<const QGroupBox*>(widget)->title().isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The base style draws the frame's top line one row above its own
        // contents; hand it a rect moved up so that the line lands on the
        // row under the title band.
        QStyleOptionGroupBox box;
        box.initFrom(widget);
        box.text = static_cast<const QGroupBox*>(widget)->title();
        box.subControls = SC_GroupBoxFrame | SC_GroupBoxLabel;
        const int baseLine = QProxyStyle::subControlRect(CC_GroupBox, &box, SC_GroupBoxContents, widget).top() - 1;
        const int shift = std::max(0, baseLine - titleBand(option));
        QStyleOption moved(*option);
        moved.rect = option->rect.adjusted(0, -shift, 0, 0);
        painter->save();
        painter->setClipRect(option->rect);
        QProxyStyle::drawPrimitive(element, &moved, painter, widget);
        painter->restore();
    }

private:
    static int titleBand(const QStyleOption* option) { return option->fontMetrics.height(); }
};

QStyle* compactGroupBoxStyle()
{
    static QStyle* style = [] {
        auto* s = new CompactGroupBoxStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

} // namespace

QPixmap programIconPixmap()
{
    // Read from the program's own data: an image file (a resource) would
    // have Qt look through every image-format plugin first.
    static const QPixmap pixmap(ProgramIcon);
    return pixmap;
}

QIcon programIcon()
{
    static const QIcon icon(programIconPixmap());
    return icon;
}

void applyWindowLook(QWidget* window)
{
    applyWindowFont(window);
    window->setWindowIcon(programIcon());
}

void fitLabelsToText(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // Measured in the label's font as it is now (inherited from the
        // window), rounded up so that no fraction of a glyph is cut.
        const QMargins margins = label->contentsMargins();
        const int needed = static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())))
                           + margins.left() + margins.right() + 2 * label->margin();
        if (label->width() < needed)
            label->resize(needed, label->height());
    }
}

void fitGroupBoxTitles(QWidget* root)
{
    for (QGroupBox* box : root->findChildren<QGroupBox*>())
        box->setStyle(compactGroupBoxStyle());
}

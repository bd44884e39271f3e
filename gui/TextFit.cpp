/*
 * Fits an edit box's font to its text: each change of text starts a new search from the font
 * stored at attachment, so a shortened text regains its full width. The search measures candidates
 * against the room the widget's style leaves for text, and stops at the first that fits. If none
 * does, the last one tried is used and the text may still be too wide.
 */
#include "gui/TextFit.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace {

constexpr int kLeastStretch = 60;
constexpr int kStretchStep = 5;
constexpr int kLeastPixelSize = 6;
// QLineEdit keeps this much room on either side of its text.
constexpr int kLineEditMargin = 2;

} // namespace

void TextFit::attach(QLineEdit* field)
{
    new TextFit(field);
}

// The field is the parent and deletes this object with itself. A font set on the field later is
// replaced by one derived from `base_` at the next text change.
TextFit::TextFit(QLineEdit* field) : QObject(field), field_(field), base_(field->font())
{
    connect(field, &QLineEdit::textChanged, this, &TextFit::refit);
    refit();
}

int TextFit::textWidthAvailable(const QLineEdit* field)
{
    QStyleOptionFrame panel;
    panel.initFrom(field);
    panel.rect = field->rect();
    panel.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &panel, field);
    const QMargins margins = field->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
}

bool TextFit::fits(const QLineEdit* field, const QFont& font, const QString& text)
{
    // As the box decides whether to scroll: the text's width, rounded, and
    // a pixel for the cursor.
    return std::lround(QFontMetricsF(font).horizontalAdvance(text)) + 1 <= textWidthAvailable(field);
}

void TextFit::refit()
{
    const QString text = field_->text();
    QFont font = base_;
    if (!fits(field_, font, text)) {
        // Tries 95, 90 and so on; 60 is the last, since the loop ends there whether or not the
        // text fits.
        int stretch = 100;
        do {
            stretch -= kStretchStep;
            font.setStretch(stretch);
        } while (stretch > kLeastStretch && !fits(field_, font, text));
        // pixelSize() is -1 for a font sized in points, which is therefore only condensed. The
        // stretch of 60 stays in force while the size shrinks.
        if (!fits(field_, font, text) && font.pixelSize() > 0) {
            int size = font.pixelSize();
            do
                font.setPixelSize(--size);
            while (size > kLeastPixelSize && !fits(field_, font, text));
        }
    }
    if (field_->font() != font)
        field_->setFont(font);
}

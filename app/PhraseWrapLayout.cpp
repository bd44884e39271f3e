/*
 * Re-wraps blocks the base layout has already laid out, so that rows end at phrase breaks.
 * blockBoundingRect runs the base class first; rewrap then compares its rows with those rowStarts
 * picks and rebuilds the block's text layout only where they differ. The picked rows are kept in
 * rows_ by block number and reused while text and width are unchanged.
 */
#include "app/PhraseWrapLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A row may end after these characters or before an opening bracket.
bool isPhraseBreak(const QString& text, int position)
{
    static const QString after = QStringLiteral(" \u3000、。，．：）」)");
    static const QString before = QStringLiteral("（「(");
    // Reads the characters on both sides of position, so callers must keep 0 < position <
    // text.size().
    return after.contains(text.at(position - 1)) || before.contains(text.at(position));
}

} // namespace

PhraseWrapLayout::PhraseWrapLayout(QTextDocument* document) : QPlainTextDocumentLayout(document)
{
}

QList<int> PhraseWrapLayout::rowStarts(const QString& text, qreal width) const
{
    QList<int> starts{0};
    QTextOption option = document()->defaultTextOption();
    int start = 0;
    while (start < text.size()) {
        // Where Qt would end this row.
        QTextLayout probe(text.mid(start), document()->defaultFont());
        probe.setTextOption(option);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(width);
        probe.endLayout();
        const int end = start + line.textLength();
        // Either the rest fits on this row, or no character was placed; stopping in the second
        // case keeps the loop from repeating with the same start.
        if (end >= text.size() || line.textLength() == 0)
            break;
        int chosen = end;
        const qreal least = width / 3;
        // Searches back from Qt's own end and looks only at the first break it meets. In a box 300
        // wide, a break at x = 120 is taken; one at x = 80 is under a third, so Qt's end stands.
        for (int p = end; p > start; --p) {
            if (isPhraseBreak(text, p)) {
                if (probe.lineAt(0).cursorToX(p - start) >= least)
                    chosen = p;
                break;
            }
        }
        starts << chosen;
        start = chosen;
    }
    return starts;
}

void PhraseWrapLayout::rewrap(const QTextBlock& block) const
{
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() < 2)
        return;
    const qreal margin = document()->documentMargin();
    // The base layout gives each line the width of the box, and so does this
    // one to the last row.
    const qreal width = layout->lineAt(layout->lineCount() - 1).width();
    Rows& rows = rows_[block.blockNumber()];
    // A block number can pass to another text after an edit, so the kept rows count only if text
    // and width both match.
    if (rows.text != block.text() || rows.width != width)
        rows = {block.text(), width, rowStarts(block.text(), width)};

    bool same = layout->lineCount() == rows.starts.size();
    for (int i = 0; same && i < layout->lineCount(); ++i)
        same = layout->lineAt(i).textStart() == rows.starts[i];
    if (same)
        return;

    // The rows again, each exactly as wide as its text, so that the last
    // break that fits is the one chosen; placed as the base layout places
    // its lines.
    const QString text = block.text();
    layout->beginLayout();
    qreal height = 0;
    for (int i = 0; i < rows.starts.size(); ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qreal rowWidth = width;
        if (i + 1 < rows.starts.size()) {
            QTextLayout row(text.mid(rows.starts[i], rows.starts[i + 1] - rows.starts[i]), document()->defaultFont());
            row.setTextOption(document()->defaultTextOption());
            row.beginLayout();
            QTextLine whole = row.createLine();
            // Wide enough that the piece stays on one line and its natural width is measured
            // whole.
            whole.setLineWidth(1e6);
            row.endLayout();
            // The half pixel leaves room for rounding, which could otherwise push the row's last
            // character down; the minimum keeps the row inside the box.
            rowWidth = std::min(width, whole.naturalTextWidth() + 0.5);
        }
        line.setLineWidth(rowWidth);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        // The line's height includes only positive leading, so a negative one is applied here.
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();
    QTextBlock changed = block;
    // QTextBlock is a handle, so setting the count on the copy changes the document's block.
    changed.setLineCount(block.isVisible() ? layout->lineCount() : 0);
}

QRectF PhraseWrapLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (held_)
        return QRectF();
    QPlainTextDocumentLayout::blockBoundingRect(block);
    rewrap(block);
    // Asked again because rewrapping can change the number of rows and so the height.
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

#pragma once

#include <QHash>
#include <QList>
#include <QPlainTextDocumentLayout>
#include <QString>

// Lays a plain-text document out as QPlainTextEdit does, except where a line
// is too wide for the box: it then wraps after a space or a punctuation mark
// (、。：）) or before an opening bracket, the last such place that fits,
// rather than between any two characters. Japanese has no spaces between
// words, and the default break can leave a lone character or a cut word on
// a row of its own. A line without such a place in the last two thirds of
// the row wraps where Qt would.
class PhraseWrapLayout : public QPlainTextDocumentLayout {
public:
    explicit PhraseWrapLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // While held, no block is laid out. A text box that takes the document
    // over asks at once where its cursor is, which would lay the first block
    // out before the box has its width; the box lays its text out anew when
    // it gets its size.
    void setHeld(bool held) { held_ = held; }

    // Where the rows of `text` start (the first is 0) in a box `width` wide.
    QList<int> rowStarts(const QString& text, qreal width) const;

private:
    void rewrap(const QTextBlock& block) const;

    struct Rows {
        QString text;
        qreal width = -1;
        QList<int> starts;
    };
    mutable QHash<int, Rows> rows_;
    bool held_ = false;
};

#pragma once

#include <QFont>
#include <QObject>

class QLineEdit;

// Keeps the whole text of an edit box visible in its fixed width: a text
// wider than the box is drawn narrower, first by condensing the glyphs
// (down to 60 % of their width, in steps of 5 %), then, if that is not
// enough, in a smaller size; a text that fits keeps the box's own font.
// Nothing is cut: a result such as "-1.23456789012345E-308" shows every
// digit and its exponent in a box of 121 pixels.
//
// Attached to a box, it follows every change of its text.
class TextFit : public QObject {
public:
    static void attach(QLineEdit* field);

    // The width the box has for its text (inside frame, text margins and
    // Qt's own margin), and whether `text` fits there in `font`.
    static int textWidthAvailable(const QLineEdit* field);
    static bool fits(const QLineEdit* field, const QFont& font, const QString& text);

private:
    explicit TextFit(QLineEdit* field);
    void refit();

    QLineEdit* field_;
    QFont base_;
};

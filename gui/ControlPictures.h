#pragma once

#include <QString>

// `text` with each control character shown by its picture: U+2400 + its
// code for C0 (TAB ␉, LF ␊, CR ␍, ESC ␛ ...), U+2421 ␡ for DEL and U+FFFD for
// the C1 controls, which have none. A typed text so shown cannot split the
// lines and columns it is copied into, nor disturb a caption's lines.
QString withControlPictures(QString text);

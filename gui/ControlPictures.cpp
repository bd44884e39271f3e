#include "gui/ControlPictures.h"

QString withControlPictures(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(static_cast<char16_t>(0x2400 + u));
        else if (u == 0x7f)
            c = QChar(static_cast<char16_t>(0x2421));
        else if (u >= 0x80 && u <= 0x9f)
            c = QChar(static_cast<char16_t>(0xfffd));
    }
    return text;
}

// shown_text.cpp — the characters that change how a handed-over text reads, and the text without them.
#include "platform/shown_text.h"

#include <QChar>

namespace platform {

bool Is_Direction_Mark(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool Changes_How_Text_Reads(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || Is_Direction_Mark(c);
}

QString Shown_Text(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (!Changes_How_Text_Reads(c)) shown.append(QString::fromUcs4(&c, 1));
    return shown;
}

}  // namespace platform

#pragma once
// The comma-separated dialect of the message table file:
//  - outside quotes a comma ends a field; CR (optionally followed by LF) or a lone LF ends the
//    row; a double quote opens a quoted field only at the start of the text or right after a
//    comma or a CR (row end), and is dropped elsewhere;
//  - inside quotes two double quotes stand for one, any other double quote closes the field,
//    commas and line breaks are text;
//  - a single quote is an ordinary character everywhere (so a text with an apostrophe reads
//    back as it was written);
//  - every row end adds the row (an empty line gives one empty column); at the end of the
//    text the last row is added when its last field is not blank or it has fields already.
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

QList<QStringList> parseMessageCsv(const QString& text);

} // namespace quillon

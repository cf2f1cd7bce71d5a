#pragma once
// The PNG of a page picture for the PDF export. Pages are text and rules on white: rows go
// unfiltered and deflated with run-length matching, three times as fast as the general
// encoder for a few per cent more bytes. The PDF takes the data as it is.
#include <QString>

class QImage;

namespace quillon {

// Writes an 8-bit grey picture (Format_Grayscale8) as grey, any other as 8-bit RGB, into a
// new file (an existing one is replaced). False when the file cannot be written.
bool savePagePng(const QImage& image, const QString& fileName);

} // namespace quillon

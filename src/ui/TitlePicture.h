#pragma once
// The title picture of the main window: the name "Quillon" over a decorative background,
// 428 x 281 pixels, drawn by the program itself.
#include <QImage>

namespace quillon {

inline constexpr int kTitlePictureWidth = 428;
inline constexpr int kTitlePictureHeight = 281;

QImage makeTitlePicture();

} // namespace quillon

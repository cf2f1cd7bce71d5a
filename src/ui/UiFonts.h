#pragma once
// The forms keep the font names of their layouts (標楷體, 細明體, 新細明體); the font
// substitution installed at start maps them to fonts of this machine.
#include <QFont>
#include <QString>

namespace quillon {

inline QFont uiFont(const QString& family, int pixelSize, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

inline const QString kKaiFont = QStringLiteral("標楷體");
inline const QString kMingFont = QStringLiteral("細明體");
inline const QString kNewMingFont = QStringLiteral("新細明體");

} // namespace quillon

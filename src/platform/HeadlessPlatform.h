#pragma once
// The Qt platform the tools paint on without showing a window. Qt's offscreen platform has
// a font database on Linux only: on Windows it paints boxes in place of glyphs, and the
// system's own platform paints them there (it shows nothing unless asked to).
namespace quillon {

inline const char* headlessQtPlatform()
{
#ifdef _WIN32
    return "windows";
#else
    return "offscreen";
#endif
}

} // namespace quillon

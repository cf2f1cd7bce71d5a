# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads compilers, which
# std::thread needs). The libraries Debian does not ship for MinGW come from the prefix that
# scripts/windows-prefix builds: pass -DQUILLON_WIN_PREFIX=<dir> or set it in the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLON_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLON_MINGW_TRIPLE}-windres)

if(NOT QUILLON_WIN_PREFIX AND DEFINED ENV{QUILLON_WIN_PREFIX})
  set(QUILLON_WIN_PREFIX "$ENV{QUILLON_WIN_PREFIX}")
endif()
# try_compile projects read this file again and need the same search roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLON_MINGW_TRIPLE})
if(QUILLON_WIN_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${QUILLON_WIN_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${QUILLON_WIN_PREFIX}")
endif()
# Host programs (moc, windres, wine) from the machine; everything linked from the roots only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not hand out the machine's own Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${QUILLON_WIN_PREFIX}/lib/pkgconfig:/usr/${QUILLON_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

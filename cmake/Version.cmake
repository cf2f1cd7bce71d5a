# The build-time version record: the program's file and product version come from the
# project version and reach the code through a generated header.
set(QUILLON_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(QUILLON_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(QUILLON_VERSION_RELEASE ${PROJECT_VERSION_PATCH})
set(QUILLON_VERSION_BUILD ${PROJECT_VERSION_TWEAK})
configure_file(${CMAKE_SOURCE_DIR}/cmake/QuillonVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/QuillonVersion.h @ONLY)

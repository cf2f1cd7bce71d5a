# The installed folder tree (cmake --install; scripts/stage installs into build/stage):
#   KOVA/ORV/BIN/  the programs, Dlist.dat (the libraries shipped there, with CRC-32),
#                  c01.dat (message table), TaxAdd.dat (tax-office table)
#   KOVA/ORV/LIB/  Dederov, the updater
# E is BIN, P is KOVA/ORV, G is KOVA, as the program derives them from its own path.
set(QUILLON_INSTALL_BIN_DIR "KOVA/ORV/BIN" CACHE STRING "Installed program folder, relative to the prefix")
set(QUILLON_INSTALL_LIB_DIR "KOVA/ORV/LIB" CACHE STRING "Installed updater folder, relative to the prefix")

# quillon_install_program(<target>): installs an executable into the program folder.
function(quillon_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${QUILLON_INSTALL_BIN_DIR})
  set_property(GLOBAL PROPERTY QUILLON_INSTALLED_${target} TRUE)
endfunction()

# The desktop program, the command-line tool and the BOM tool: this file is read after their folders, so
# a program whose folder could not call quillon_install_program yet is installed here.
foreach(program Quillon quillon-cli OrvTransB5ToU8)
  get_property(done GLOBAL PROPERTY QUILLON_INSTALLED_${program})
  if(TARGET ${program} AND NOT done)
    quillon_install_program(${program})
  endif()
endforeach()

# The painting library of quillon-cli lies beside it: the tool loads it from its own folder.
if(TARGET quillon-cli-paint)
  install(TARGETS quillon-cli-paint LIBRARY DESTINATION ${QUILLON_INSTALL_BIN_DIR})
endif()

if(TARGET Dederov)
  install(TARGETS Dederov RUNTIME DESTINATION ${QUILLON_INSTALL_LIB_DIR})
endif()

# On Windows the DLLs and Qt's pieces come with the programs (before Dlist.dat is written).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstall.cmake)
endif()

if(TARGET quillon-datafile)
  get_property(data_files GLOBAL PROPERTY QUILLON_DATA_FILES)
  install(FILES ${data_files} DESTINATION ${QUILLON_INSTALL_BIN_DIR})
  # A cross-built tool runs through the build's emulator.
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " quillon_tool_runner)
  # Dlist.dat last, from what actually landed in the program folder.
  install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(bin \"\$ENV{DESTDIR}\${prefix}/${QUILLON_INSTALL_BIN_DIR}\")
    execute_process(COMMAND ${quillon_tool_runner} \"$<TARGET_FILE:quillon-datafile>\" dlist \"\${bin}/Dlist.dat\" \"\${bin}\"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"Dlist.dat could not be written\")
    endif()
    message(STATUS \"Installing: \${bin}/Dlist.dat\")")
endif()

# The Debian package's tree gets BUILD last: a checksum of every file of the installed tree,
# so that the launcher refreshes a user's copy from any other build, also of the same version.
if(QUILLON_PACKAGE_LAYOUT)
  install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(tree \"\$ENV{DESTDIR}\${prefix}/${QUILLON_TREE_DIR}\")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE \"\${tree}\" \"\${tree}/KOVA/*\")
    list(SORT files)
    set(sums \"\")
    foreach(f IN LISTS files)
      file(SHA256 \"\${tree}/\${f}\" sum)
      string(APPEND sums \"\${sum}  \${f}\\n\")
    endforeach()
    string(SHA256 id \"\${sums}\")
    file(WRITE \"\${tree}/BUILD\" \"\${id}\\n\")
    message(STATUS \"Installing: \${tree}/BUILD\")")
endif()

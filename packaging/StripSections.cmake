# Run by CPack after it has installed the files into its staging folder and
# before it builds the packages:
# - removes from every static library the debugging sections and the
#   compiler's version notes (.comment, .note), which only make the archives
#   bigger, keeping every symbol and leaving the members' dates and owners at
#   zero, as Debian packages ship static libraries;
# - removes the compiler's version notes (.comment) from the programs and
#   shared objects, which CPack has stripped of their symbols already (their
#   .note sections, the build id among them, stay).
# A plain `cmake --install` keeps the files as built.
file(GLOB_RECURSE archives "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.a")
file(GLOB_RECURSE staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(programs ${staged})
list(FILTER programs INCLUDE REGEX "/bin/[^/]+$|\\.so$")
if(NOT archives AND NOT programs)
  return()
endif()
find_program(TROVEX_STRIP NAMES strip REQUIRED)
foreach(archive ${archives})
  execute_process(COMMAND "${TROVEX_STRIP}" --strip-debug --remove-section=.comment
                          --remove-section=.note --enable-deterministic-archives
                          "${archive}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(program ${programs})
  execute_process(COMMAND "${TROVEX_STRIP}" --remove-section=.comment "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

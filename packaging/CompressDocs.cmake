# Run by CPack after it has installed the files into its staging folder and
# before it builds the package: compresses the manual page with gzip -9n, as
# Debian packages ship them (man reads compressed pages directly). A plain
# `cmake --install` keeps the page uncompressed.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/trovex.1")
if(NOT pages)
  message(FATAL_ERROR "CompressDocs: no manual page under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
find_program(TROVEX_GZIP gzip REQUIRED)
foreach(page ${pages})
  execute_process(COMMAND "${TROVEX_GZIP}" -9 -n -f "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CompressDocs: gzip failed on ${page}")
  endif()
endforeach()

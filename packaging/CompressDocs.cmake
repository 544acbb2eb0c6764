# Run by CPack after it has installed the files into its staging folder and
# before it builds the package: compresses the manual pages and the changelog
# with gzip -9n, as Debian packages ship them (man reads compressed pages
# directly). A plain `cmake --install` keeps both uncompressed.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/trovex*.1")
file(GLOB_RECURSE changelogs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/changelog")
if(NOT pages OR NOT changelogs)
  message(FATAL_ERROR "CompressDocs: no manual page or changelog under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
find_program(TROVEX_GZIP gzip REQUIRED)
foreach(file ${pages} ${changelogs})
  execute_process(COMMAND "${TROVEX_GZIP}" -9 -n -f "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CompressDocs: gzip failed on ${file}")
  endif()
endforeach()

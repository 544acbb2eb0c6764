# The Debian package of the Python module, included by the top-level
# CMakeLists.txt before CPack when the module is built.
#
# The packages are made per install component: the command's files (the
# rules without a component) stay in the package trovex, with the fields the
# top-level file sets; the module (component "python") goes into
# python3-trovex, which depends on the interpreter version the extension was
# built for and, through dpkg-shlibdeps, on the shared libraries it loads.
# The command's package keeps depending on nothing when it is static.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME trovex)
# A component's package takes its long description from its own variable;
# the synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY for every package.
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-trovex)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${TROVEX_PYTHON_DEPENDS}")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION [=[
This package holds the Python 3 module trovex. It checks a text
against a check file of directive lines (CHECK:, CHECK-NEXT:,
CHECK-NOT:, CHECK-DAG:, ...) inside the Python process and gives the
verdict, the diagnostics and the annotated input dump of the trovex
command. trovex.assert_passes raises an AssertionError, for tests
written with pytest or unittest.]=])

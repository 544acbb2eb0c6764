# The Debian package of the Python module, included by the top-level
# CMakeLists.txt right before CPack when the module is built.
#
# Packages are made per install component: the module (component "python")
# goes into python3-trovex, which depends on the interpreter version the
# extension was built for and, through dpkg-shlibdeps, on the shared
# libraries it loads; the other components keep their own packages (the
# command's package keeps depending on nothing when it is static).
set(CPACK_DEB_COMPONENT_INSTALL ON)
# A component list chosen by the packages' settings gets this component too.
if(DEFINED CPACK_COMPONENTS_ALL)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
# Install rules without a component are the command's.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME trovex)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-trovex)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${TROVEX_PYTHON_DEPENDS}")

# A package's description starts with its summary line. When
# CPACK_PACKAGE_DESCRIPTION_SUMMARY is set, CPack puts that one line before
# every component's description, and the command's package then takes its
# long description from its component's variable.
set(python_description [=[
This package holds the Python 3 module trovex. It checks a text
against a check file of directive lines (CHECK:, CHECK-NEXT:,
CHECK-NOT:, CHECK-DAG:, ...) inside the Python process and gives the
verdict, the diagnostics and the annotated input dump of the trovex
command. trovex.assert_passes raises an AssertionError, for tests
written with pytest or unittest.]=])
if(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "${python_description}")
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
else()
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "Python module of the Trovex output verifier\n${python_description}")
endif()

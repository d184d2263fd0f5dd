# Read by cpack once for each generator it runs.
# The lintian overrides (component "debian") belong in the .deb alone; the
# archives hold everything else, still as one archive.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL Unspecified)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

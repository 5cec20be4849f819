# The programs' data root (app/DataRoot.h): scenes/, content/ and clips/ side by side.
#
# In the build tree the root is the build folder itself: scenes/ and content/ link to the source
# tree (so a regenerated scene is seen without a rebuild), clips/ is made by cmake/Clips.cmake.
# Installed, the root is <prefix>/share/evacvr beside <prefix>/bin.

if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  foreach(_dir scenes content)
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${_dir}" "${CMAKE_BINARY_DIR}/${_dir}" SYMBOLIC)
  endforeach()
endif()

include(GNUInstallDirs)
install(TARGETS evacvr evacvr-window evacvr-collect RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(_data_dir "${CMAKE_INSTALL_DATADIR}/evacvr")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/scenes/" DESTINATION "${_data_dir}/scenes")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/pictures" "${CMAKE_SOURCE_DIR}/content/vision"
  DESTINATION "${_data_dir}/content" PATTERN "README.md" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/content/labels.json" DESTINATION "${_data_dir}/content")
install(DIRECTORY "${EVACVR_CLIPS_DIR}/" DESTINATION "${_data_dir}/clips")

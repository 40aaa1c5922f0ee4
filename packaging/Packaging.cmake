# The Debian package: `cpack -G DEB` in the build folder (or the target
# torvik_package) makes torvik_<version>_amd64.deb.
#
# It installs what `cmake --install` puts in a user's home into the folders
# every Linux host searches system-wide instead: the VST3 bundle into
# /usr/lib/vst3, the LV2 bundle into /usr/lib/lv2, the standalone program
# and torvik-render into /usr/bin, with a desktop entry and an icon for the
# standalone program, and the product data (styles, translation table,
# presets, the skins this build drew) into the folder the plug-in reads by
# default (TORVIK_DATA_INSTALL_DIR, /opt/ZELK/TORVIK).
#
# These rules belong to the component "deb" only and are left out of a plain
# `cmake --install`, whose folders stay as they are.

# The destinations are absolute: they are the system's folders, not ones
# below an installation prefix, and the package is staged with DESTDIR.

set(TORVIK_PACKAGE_ARTEFACTS "${PROJECT_BINARY_DIR}/plugin/TORVIK_artefacts/$<CONFIG>")

install(DIRECTORY "${TORVIK_PACKAGE_ARTEFACTS}/VST3/TORVIK.vst3"
    DESTINATION "/usr/lib/vst3"
    USE_SOURCE_PERMISSIONS
    COMPONENT deb EXCLUDE_FROM_ALL)

install(DIRECTORY "${TORVIK_PACKAGE_ARTEFACTS}/LV2/TORVIK.lv2"
    DESTINATION "/usr/lib/lv2"
    USE_SOURCE_PERMISSIONS
    COMPONENT deb EXCLUDE_FROM_ALL)

install(TARGETS TORVIK_Standalone torvik-render
    RUNTIME DESTINATION "/usr/bin"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(FILES "${CMAKE_CURRENT_LIST_DIR}/torvik.desktop"
    DESTINATION "/usr/share/applications"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(FILES "${CMAKE_CURRENT_LIST_DIR}/torvik.svg"
    DESTINATION "/usr/share/icons/hicolor/scalable/apps"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/"
    DESTINATION "${TORVIK_DATA_INSTALL_DIR}"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(DIRECTORY "${TORVIK_SKINS_DIR}/"
    DESTINATION "${TORVIK_DATA_INSTALL_DIR}/skins"
    COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "torvik")
set(CPACK_PACKAGE_VENDOR "audioZELK")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "channel-strip audio plug-in (VST3, LV2, standalone)")
set(CPACK_PACKAGE_DESCRIPTION
    "Harmonic colouring with noise, three saturations, an RMS compressor with a side-chain high-pass, a five-band equaliser and mid/side processing, oversampled, with a latency-compensated bypass. VST3 and LV2 plug-ins, a standalone program and the offline renderer torvik-render.")
set(CPACK_PACKAGE_CONTACT "audioZELK <support@audiozelk.example>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Every destination is absolute; they are staged into the package's root.
set(CPACK_SET_DESTDIR ON)
# Only the package's own rules, from this build folder.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://audiozelk.example/plugins/torvik")
# Run-time libraries as dpkg-shlibdeps finds them in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)

# The package from the build: everything it holds is built first.
add_custom_target(torvik_package
    COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${PROJECT_BINARY_DIR}/CPackConfig.cmake"
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    COMMENT "Making the Debian package"
    VERBATIM)
add_dependencies(torvik_package TORVIK_VST3 TORVIK_LV2 TORVIK_Standalone torvik-render torvik_skins)

# The Debian package: `cpack -G DEB` in the build folder (or the target
# torvik_package) makes torvik_<version>_amd64.deb.
#
# It installs what `cmake --install` puts in a user's home into the folders
# every Linux host searches system-wide instead: the VST3 bundle into
# /usr/lib/vst3, the LV2 bundle into /usr/lib/lv2, the standalone program
# and torvik-render into /usr/bin, with a desktop entry, AppStream metadata,
# an icon and manual pages, and the product data (styles, translation table,
# presets, the skins this build drew) into /usr/share/torvik, where Debian
# packages keep their data (never /opt, which belongs to the local admin).
# The plug-in finds it there without being told (ProductFolders searches it
# after the build's own data folder and /usr/local/share/torvik), so the
# same binaries serve a plain install and the package.
#
# These rules belong to the component "deb" only and are left out of a plain
# `cmake --install`, whose folders stay as they are.
#
# `scripts/test-package.sh` (ctest "Package") checks the result with
# lintian, desktop-file-validate and appstreamcli.

# The destinations are absolute: they are the system's folders, not ones
# below an installation prefix, and the package is staged with DESTDIR.

# Must match the folder ProductFolders searches (src/model/ProductFolders.cpp).
set(TORVIK_PACKAGE_DATA_DIR "/usr/share/torvik")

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

install(FILES "${CMAKE_CURRENT_LIST_DIR}/com.audiozelk.torvik.metainfo.xml"
    DESTINATION "/usr/share/metainfo"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/"
    DESTINATION "${TORVIK_PACKAGE_DATA_DIR}"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(DIRECTORY "${TORVIK_SKINS_DIR}/"
    DESTINATION "${TORVIK_PACKAGE_DATA_DIR}/skins"
    COMPONENT deb EXCLUDE_FROM_ALL)

# The binaries are stripped in the package; their symbol tables stay in it,
# under /usr/lib/debug/.build-id/, where gdb and the system's crash tools
# look them up, so a crash report from the installed package can still be
# read (packaging/SplitSymbols.cmake; install rules run in their order, so
# it runs once the binaries are staged). Why they are not in a -dbgsym
# package is written in the lintian override.
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SplitSymbols.cmake"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(FILES "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides"
    DESTINATION "/usr/share/lintian/overrides"
    RENAME torvik
    COMPONENT deb EXCLUDE_FROM_ALL)

#===============================================================================
# Documentation: the manual pages (also installed uncompressed by a plain
# `cmake --install`), the copyright file and the changelog. Debian wants
# manual pages and changelogs compressed with gzip at its highest level and
# without a time stamp (-9n), so that the same sources give the same
# package; the build compresses them into build/packaging/.

set(TORVIK_MANUAL_PAGES
    "${PROJECT_SOURCE_DIR}/docs/man/torvik-render.1"
    "${PROJECT_SOURCE_DIR}/docs/man/TORVIK.1")

include(GNUInstallDirs)
install(FILES ${TORVIK_MANUAL_PAGES}
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
    COMPONENT doc)

# A release changes the version in one place (project() in CMakeLists.txt);
# the documents that repeat it must follow, or the package would describe
# another version.
foreach(document IN LISTS TORVIK_MANUAL_PAGES ITEMS
        "${CMAKE_CURRENT_LIST_DIR}/changelog"
        "${CMAKE_CURRENT_LIST_DIR}/com.audiozelk.torvik.metainfo.xml")
    file(READ "${document}" text)
    if(NOT text MATCHES "TORVIK ${PROJECT_VERSION}\"|torvik \\(${PROJECT_VERSION}\\)|release version=\"${PROJECT_VERSION}\"")
        message(FATAL_ERROR "${document} does not name version ${PROJECT_VERSION}: update it for the release")
    endif()
endforeach()

find_program(TORVIK_GZIP gzip REQUIRED)
set(TORVIK_PACKAGE_STAGE "${PROJECT_BINARY_DIR}/packaging")
set(TORVIK_COMPRESSED_DOCUMENTS)

foreach(document IN LISTS TORVIK_MANUAL_PAGES ITEMS "${CMAKE_CURRENT_LIST_DIR}/changelog")
    get_filename_component(name "${document}" NAME)
    add_custom_command(OUTPUT "${TORVIK_PACKAGE_STAGE}/${name}.gz"
        COMMAND "${CMAKE_COMMAND}" -E copy "${document}" "${TORVIK_PACKAGE_STAGE}/${name}"
        COMMAND "${TORVIK_GZIP}" -9nf "${TORVIK_PACKAGE_STAGE}/${name}"
        DEPENDS "${document}"
        COMMENT "Compressing ${name} for the package"
        VERBATIM)
    list(APPEND TORVIK_COMPRESSED_DOCUMENTS "${TORVIK_PACKAGE_STAGE}/${name}.gz")
endforeach()

# Part of every build, so that `cpack` run on a built folder finds them.
add_custom_target(torvik_package_documents ALL DEPENDS ${TORVIK_COMPRESSED_DOCUMENTS})

install(FILES "${TORVIK_PACKAGE_STAGE}/torvik-render.1.gz" "${TORVIK_PACKAGE_STAGE}/TORVIK.1.gz"
    DESTINATION "/usr/share/man/man1"
    COMPONENT deb EXCLUDE_FROM_ALL)

install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${TORVIK_PACKAGE_STAGE}/changelog.gz"
    DESTINATION "/usr/share/doc/torvik"
    COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "torvik")
set(CPACK_PACKAGE_VENDOR "audioZELK")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "channel-strip audio plug-in (VST3, LV2, standalone)")
# One line per line of the control file's extended description: lintian
# allows 80 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Harmonic colouring with noise, three saturations, an RMS compressor with a"
    "side-chain high-pass, a five-band equaliser and mid/side processing,"
    "oversampled, with a latency-compensated bypass."
    ""
    "VST3 and LV2 plug-ins, a standalone program and the offline renderer"
    "torvik-render.")
set(CPACK_PACKAGE_CONTACT "audioZELK <support@audiozelk.example>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Every destination is absolute; they are staged into the package's root.
set(CPACK_SET_DESTDIR ON)
# The prefix cpack stages into would otherwise be the build's own
# (/usr/local), left behind as an empty folder in the package.
set(CPACK_INSTALL_PREFIX "/usr")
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
add_dependencies(torvik_package TORVIK_VST3 TORVIK_LV2 TORVIK_Standalone torvik-render torvik_skins
    torvik_package_documents)

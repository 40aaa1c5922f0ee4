# Run while the package is staged (install(SCRIPT) in Packaging.cmake, with
# DESTDIR set by cpack): strips the package's binaries and keeps what was
# stripped beside them.
#
# For each binary: its symbols go to
#     usr/lib/debug/.build-id/<first two hex digits>/<the rest>.debug
# named after the build id the linker wrote into it, which is where gdb and
# the system's crash tools look a binary's symbols up; then the binary is
# stripped of everything a running program does not need and gets a link
# to that file. A backtrace from the installed plug-in still names its
# functions.

set(binaries
    usr/bin/TORVIK
    usr/bin/torvik-render
    usr/lib/vst3/TORVIK.vst3/Contents/x86_64-linux/TORVIK.so
    usr/lib/lv2/TORVIK.lv2/libTORVIK.so)

find_program(TORVIK_OBJCOPY objcopy REQUIRED)
find_program(TORVIK_READELF readelf REQUIRED)

function(torvik_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${error}")
    endif()
endfunction()

set(root "$ENV{DESTDIR}")

foreach(binary IN LISTS binaries)
    set(file "${root}/${binary}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "no ${binary} to strip in ${root}")
    endif()

    execute_process(COMMAND "${TORVIK_READELF}" -n "${file}"
        OUTPUT_VARIABLE notes RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        message(FATAL_ERROR "${binary} has no build id to file its symbols under")
    endif()

    set(debug_file "${root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
    get_filename_component(debug_folder "${debug_file}" DIRECTORY)
    file(MAKE_DIRECTORY "${debug_folder}")

    torvik_run("${TORVIK_OBJCOPY}" --only-keep-debug "${file}" "${debug_file}")
    # Data for a debugger, not a program to run.
    file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    # The compiler's version notes (.comment) are of no use at run time either.
    torvik_run("${TORVIK_OBJCOPY}" --strip-unneeded --remove-section=.comment "${file}")
    torvik_run("${TORVIK_OBJCOPY}" "--add-gnu-debuglink=${debug_file}" "${file}")
endforeach()

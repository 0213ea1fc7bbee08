# The programs the core starts (the software encoder; the helpers as they come) are found beside
# the program that runs, beside the core's library, or on PATH. In the build tree each is built
# where the desktop program is and copied beside the library, so that a host that loads
# libtandra_core.so from build/<preset>/core (a script's ctypes, another program) finds them as
# the studio does; `make run` builds them, and the install puts them into bin/ beside the studio.
#
#   tandra_core_program(target)   after add_executable(target ...), with tandra_core defined
function(tandra_core_program target)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/studio")
    # A copy, not a link: the look-up takes regular files only.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_FILE:${target}>"
                "$<TARGET_FILE_DIR:tandra_core>/$<TARGET_FILE_NAME:${target}>"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY TANDRA_CORE_PROGRAMS ${target})
endfunction()

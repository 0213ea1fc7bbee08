# Most of a core file's compile is spent reading the headers it shares with the rest of its
# component; compiled in batches of a few files the component reads them once per batch. A file
# that cannot share a batch (a name of its own that another file of its component also defines,
# which in one batch would clash or, worse, overload; X11's macros; a compile that alone takes
# many seconds or much memory) is listed in its component's SEPARATE list.
# -DTANDRA_BATCHED_BUILD=OFF compiles every file on its own.
option(TANDRA_BATCHED_BUILD "Compile each component's files in batches" ON)
function(tandra_unity_batches target)
    if(NOT TANDRA_BATCHED_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(file ${ARGN})
        set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/${file}" PROPERTIES
                                    SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()

# One core component: a static library of every .cpp in the folder (tests excluded) and in the
# sub-folders SUBDIRS names (folders by role of one library: "engine", "application/installed"),
# its public headers reached from core/ ("<component>/<header>.h", "audio/engine/mixer.h", or
# "model/<role>/<header>.h" for a component inside a larger folder), and a test program of every
# .cpp under tests/ (its own and each sub-folder's).
#
#   tandra_component(NAME base DEPS fmt::fmt TEST_DEPS ... [SHARDS n | FILES_PER_SHARD n]
#                    [MODEL_TEST_HEADERS]
#                    [TEST_HEADERS h ...] [SEPARATE file.cpp ...] [SUBDIRS folder ...])
#
# The test program runs as a few CTest tests, each one start of the program for a share of its
# cases (GoogleTest's sharding), never one start per case: a sanitized program takes over a second
# to start. A failing case is named in the failing test's output. Without SHARDS a program gets one
# share per FILES_PER_SHARD test files (25 unless given). TEST_HEADERS names headers most of the
# program's test files include and that cost seconds each to compile: the program then precompiles
# them with GoogleTest's into a header of its own. MODEL_TEST_HEADERS is for programs whose test
# files build model states: they read one shared header that holds the model state's records with
# GoogleTest's.
function(tandra_component)
    cmake_parse_arguments(ARG "MODEL_TEST_HEADERS" "NAME;SHARDS;FILES_PER_SHARD"
                          "DEPS;TEST_DEPS;TEST_HEADERS;SEPARATE;SUBDIRS" ${ARGN})
    set(target tandra_${ARG_NAME})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(folder ${ARG_SUBDIRS})
        file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${folder_sources})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        tandra_unity_batches(${target} ${ARG_SEPARATE})
        tandra_use_core_headers(${target})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)  # header-only so far
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}/core")
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY TANDRA_CORE_COMPONENTS ${target})

    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    foreach(folder ${ARG_SUBDIRS})
        file(GLOB folder_tests CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tests/*.cpp")
        list(APPEND tests ${folder_tests})
    endforeach()
    if(tests)
        add_executable(${target}_tests ${tests})
        tandra_unity_batches(${target}_tests ${ARG_SEPARATE})
        target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS}
                              GTest::gtest GTest::gmock GTest::gtest_main)
        target_include_directories(${target}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
        # A test program is never loaded at a random address in earnest; linked at a fixed one it
        # needs no run-time relocations, which were a third of a sanitized test program's size.
        target_link_options(${target}_tests PRIVATE -no-pie)
        if(ARG_MODEL_TEST_HEADERS)
            tandra_use_model_test_headers(${target}_tests)
        else()
            tandra_use_test_headers(${target}_tests ${ARG_TEST_HEADERS})
        endif()
        if(ARG_FILES_PER_SHARD)
            set(per_shard FILES_PER_SHARD ${ARG_FILES_PER_SHARD})
        else()
            set(per_shard "")
        endif()
        tandra_test_shards(${target}_tests "${ARG_NAME}" "${ARG_SHARDS}" ${per_shard} ${tests})
    endif()
endfunction()

# The standard library's and fmt's headers are read again by every batch of every core library;
# they are compiled once, into one precompiled header every core library reads: the libraries'
# compiles take about a sixth less processor time (a batch of a few seconds up to half less, the
# largest a tenth or nothing). The compiler takes the header only where the macros it looks at are
# defined as they were for it: fmt's FMT_SHARED, which fmt::fmt gives its users, and _REENTRANT,
# which the sound server's and the threads' flags give some libraries; every library gets both
# (with GNU C++ _REENTRANT selects nothing more).
function(tandra_use_core_headers target)
    if(NOT TARGET tandra_core_headers)
        add_library(tandra_core_headers OBJECT "${PROJECT_SOURCE_DIR}/cmake/core_headers.cpp")
        target_link_libraries(tandra_core_headers PRIVATE fmt::fmt)
        target_compile_definitions(tandra_core_headers PRIVATE _REENTRANT)
        target_precompile_headers(tandra_core_headers PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch_root.h"
                                  "${PROJECT_SOURCE_DIR}/cmake/core_headers.h")
    endif()
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_link_libraries(${target} PRIVATE fmt::fmt)
    target_precompile_headers(${target} REUSE_FROM tandra_core_headers)
endfunction()

# CTest tests for one GoogleTest program: `shards` starts of it, each running its share of cases.
# Without a count the program gets one share per FILES_PER_SHARD of its test files (25 unless
# given), so that a program that grows is cut into more shares by itself. The limit is one only a
# hang reaches: a share takes well under a minute on a loaded machine.
#
#   tandra_test_shards(program name shards [FILES_PER_SHARD n] [WORKING_DIRECTORY folder]
#                      [ENVIRONMENT VAR=value ...] test files ...)
function(tandra_test_shards program name shards)
    cmake_parse_arguments(ARG "" "FILES_PER_SHARD;WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
    if(NOT shards)
        if(NOT ARG_FILES_PER_SHARD)
            set(ARG_FILES_PER_SHARD 25)
        endif()
        list(LENGTH ARG_UNPARSED_ARGUMENTS files)
        math(EXPR shards "(${files} + ${ARG_FILES_PER_SHARD} - 1) / ${ARG_FILES_PER_SHARD}")
        if(shards LESS 1)
            set(shards 1)
        endif()
    endif()
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        if(shards EQUAL 1)
            set(test_name ${name})
        else()
            math(EXPR number "${index} + 1")
            set(test_name "${name}.${number}-of-${shards}")
        endif()
        add_test(NAME ${test_name} COMMAND ${program} --gtest_brief=1
                 WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
        set(environment ${ARG_ENVIRONMENT} "GTEST_TOTAL_SHARDS=${shards}"
                        "GTEST_SHARD_INDEX=${index}")
        set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1200)
    endforeach()
endfunction()

# GoogleTest's headers cost a test file about two seconds of a sanitized compile before its own
# code starts; they are compiled once, into one precompiled header every core test program reads.
# The header's target is built as a test program is (-fPIE, not the libraries' -fPIC), so the
# compiler accepts it; -Winvalid-pch with -Werror turns any mismatch into a build error.
function(tandra_shared_test_headers name)
    if(NOT TARGET ${name})
        add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/test_headers.cpp")
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE -fPIE)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARGN})
        target_compile_definitions(${name} PRIVATE _REENTRANT)
        target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch_root.h"
                                  <gtest/gtest.h> <gmock/gmock.h>)
    endif()
endfunction()

function(tandra_use_test_headers program)
    set(own_headers ${ARGN})
    tandra_shared_test_headers(tandra_test_headers)
    # The compiler takes the header only where the macros it looks at are defined as they were
    # for it. The sound server's flags define _REENTRANT for the programs that use it, so every
    # test program defines it: with GNU C++ (_GNU_SOURCE) it selects nothing more.
    target_compile_definitions(${program} PRIVATE _REENTRANT)
    if(own_headers)
        list(TRANSFORM own_headers PREPEND "${PROJECT_SOURCE_DIR}/core/")
        target_precompile_headers(${program} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch_root.h"
                                  <gtest/gtest.h> <gmock/gmock.h> ${own_headers})
    else()
        target_precompile_headers(${program} REUSE_FROM tandra_test_headers)
    endif()
endfunction()

# The model state's records cost a sanitized test file about three seconds; the programs whose files
# build model states share one header holding them and GoogleTest's.
function(tandra_use_model_test_headers program)
    if(NOT TARGET tandra_model_test_headers)
        tandra_shared_test_headers(tandra_model_test_headers tandra_model_state)
        target_precompile_headers(tandra_model_test_headers PRIVATE
            "${PROJECT_SOURCE_DIR}/core/model/state/model_state.h"
            "${PROJECT_SOURCE_DIR}/core/model/records/values/new_id.h")
    endif()
    target_compile_definitions(${program} PRIVATE _REENTRANT)
    target_precompile_headers(${program} REUSE_FROM tandra_model_test_headers)
endfunction()

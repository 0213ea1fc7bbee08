# One core component: a static library of every .cpp in the folder (tests excluded), its public
# headers reached from core/ ("<component>/<header>.h", or "model/<role>/<header>.h" for a
# component inside a larger folder), and a test program of every .cpp under tests/.
#
#   tandra_component(NAME base DEPS fmt::fmt TEST_DEPS ... [SHARDS n])
#
# The test program runs as a few CTest tests, each one start of the program for a share of its
# cases (GoogleTest's sharding), never one start per case: a sanitized program takes over a second
# to start. A failing case is named in the failing test's output. Without SHARDS a program gets one
# share per 25 test files, at most eight.
function(tandra_component)
    cmake_parse_arguments(ARG "" "NAME;SHARDS" "DEPS;TEST_DEPS" ${ARGN})
    set(target tandra_${ARG_NAME})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(sources)
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)  # header-only so far
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}/core")
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY TANDRA_CORE_COMPONENTS ${target})

    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    if(tests)
        add_executable(${target}_tests ${tests})
        target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS}
                              GTest::gtest GTest::gmock GTest::gtest_main)
        target_include_directories(${target}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
        # A test program is never loaded at a random address in earnest; linked at a fixed one it
        # needs no run-time relocations, which were a third of a sanitized test program's size.
        target_link_options(${target}_tests PRIVATE -no-pie)
        tandra_test_shards(${target}_tests "${ARG_NAME}" "${ARG_SHARDS}" ${tests})
    endif()
endfunction()

# CTest tests for one GoogleTest program: `shards` starts of it, each running its share of cases.
function(tandra_test_shards program name shards)
    if(NOT shards)
        list(LENGTH ARGN files)
        math(EXPR shards "(${files} + 24) / 25")
        if(shards GREATER 8)
            set(shards 8)
        endif()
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
                 WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        set_tests_properties(${test_name} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
            TIMEOUT 900)
    endforeach()
endfunction()

# One core component: a static library of every .cpp in the folder (tests excluded), its one
# public header reached as "<component>/<component>.h" from core/, and a test executable of
# every .cpp under tests/, discovered by CTest.
#
#   tandra_component(NAME base DEPS fmt::fmt TEST_DEPS ...)
function(tandra_component)
    cmake_parse_arguments(ARG "" "NAME" "DEPS;TEST_DEPS" ${ARGN})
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
        gtest_discover_tests(${target}_tests
            WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests"
            DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

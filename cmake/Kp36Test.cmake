include(GoogleTest)

# The program's version and product as the tests expect them, from the project's version and the product
# cache variables KP36_PRODUCT_NAME and KP36_PRODUCT_VERSION (tests/support/BuildVersion.h.in).
configure_file(${PROJECT_SOURCE_DIR}/tests/support/BuildVersion.h.in
               ${PROJECT_BINARY_DIR}/tests/support/BuildVersion.h @ONLY)

# The main of the suites that need a Qt application: one QApplication for the whole run, made before the
# first test and gone before the exit handlers (tests/support/QtTestMain.cpp).
add_library(kp36_qt_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
target_link_libraries(kp36_qt_test_main PUBLIC kp36_platform Qt6::Widgets GTest::gtest)

# kp36_add_test(<name> [QT_APP] SOURCES <files...> LIBS <targets...>)
# One executable per suite, linking only what it exercises. QT_APP: the suite runs inside the one
# application object of kp36_qt_test_main; its tests never make one. Tests are listed when ctest runs
# (not at build time), always run headless and carry the suite's name as their label, so one suite's
# tests are chosen with `ctest -L '^<name>$'`.
function(kp36_add_test name)
    cmake_parse_arguments(ARG "QT_APP" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT_APP)
        set(main kp36_qt_test_main)
    else()
        set(main GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest ${main})
    # Test headers are included by bare name: the suite's own beside it, the shared ones from support/.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
                                               ${PROJECT_BINARY_DIR}/tests/support)
    # Each property takes one value: the discovered tests' properties are passed on as a flat list, so a
    # value holding a list would be split and every property after it lost.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                   ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8"
                   TIMEOUT 120
                   LABELS ${name})
endfunction()

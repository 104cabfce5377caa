# Build helpers shared by every deliverable, test and benchmark.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Precompiled headers are only cacheable with these sloppiness settings.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${CCACHE_PROGRAM})
endif()

# The processors a test takes from ctest's parallel level (-j). A test that shows a window draws
# it through its own X server with Mesa's software OpenGL, whose threads take several cores while
# it draws; an end-to-end test also runs the client and its simulated peers; a benchmark keeps
# its cores busy by design. Declared, so that ctest does not start more of them at once than the
# machine can run.
set(ZELT_SCREEN_TEST_PROCESSORS 2)
set(ZELT_E2E_TEST_PROCESSORS 3)
set(ZELT_BENCH_TEST_PROCESSORS 2)

# Adds every direct sub-directory of <dir> that has a CMakeLists.txt, in name order, so a new
# library needs no edit of its parent.
function(zelt_add_subdirectories dir)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# Heavy, stable headers compiled once per target; Qt's only for targets that use Qt.
function(zelt_precompile target use_qt)
    set(headers <boost/exception/all.hpp> <memory> <string> <vector> <map> <functional> <optional>)
    if(use_qt)
        list(APPEND headers <QtCore/QObject> <QtCore/QString> <QtCore/QJsonObject> <QtCore/QJsonArray>
            <QtCore/QJsonValue> <QtCore/QDateTime> <QtCore/QVariant> <QtCore/QList> <QtCore/QMap>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The precompiled header every test executable reuses: the common set plus GoogleTest.
function(zelt_test_precompile target)
    zelt_precompile(${target} ON)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    zelt_test_compile_defaults(${target})
endfunction()

# zelt_target_defaults(<target> [NO_QT])
function(zelt_target_defaults target)
    cmake_parse_arguments(ARG "NO_QT" "" "" ${ARGN})
    if(ZELT_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    # No precompiled header here: with unity batches a library parses its heavy headers a few times
    # only, and loading a 100 MB header image costs as much as parsing them.
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT ARG_NO_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    zelt_load_time_defaults(${target} ${type})
endfunction()

# Less work for the dynamic loader when the client starts: inline functions stay out of the
# dynamic symbol tables, libraries nobody calls are not recorded as needed, and a shared library
# binds calls to its own functions at link time instead of looking them up at load time.
function(zelt_load_time_defaults target type)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        target_link_options(${target} PRIVATE -Wl,-O1 -Wl,--as-needed -Wl,-Bsymbolic-functions)
    elseif(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -Wl,-O1 -Wl,--as-needed)
    endif()
endfunction()

# Test programs are compiled without optimisation (the code they test keeps its own flags): it halves
# their compile time, which is most of the build. They share one precompiled header, which must be
# built with the same flags, and their moc collection (mostly empty) skips it, since loading the
# header image costs seconds per file.
function(zelt_test_compile_defaults target)
    target_compile_options(${target} PRIVATE -O0)
    if(NOT target STREQUAL "zelttest_pch")
        target_precompile_headers(${target} REUSE_FROM zelttest_pch)
    endif()
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Extension-less public headers are invisible to AUTOMOC; run moc on those that need it.
function(zelt_moc_public_headers target headers)
    set(moc_inputs)
    foreach(header ${headers})
        get_filename_component(ext ${header} EXT)
        if(ext STREQUAL "")
            file(STRINGS ${header} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
            if(hits)
                list(APPEND moc_inputs ${header})
            endif()
        endif()
    endforeach()
    if(moc_inputs)
        qt5_wrap_cpp(moc_sources ${moc_inputs} TARGET ${target})
        # Kept out of the unity batches: AUTOMOC would take a batch's include of moc_X.cpp for a
        # request to moc a header X next to it.
        set_source_files_properties(${moc_sources} PROPERTIES SKIP_AUTOMOC ON SKIP_UNITY_BUILD_INCLUSION ON)
        target_sources(${target} PRIVATE ${moc_sources})
    endif()
endfunction()

# zelt_add_library(<name> [STATIC] [NO_QT] [SOURCES ...] [PUBLIC ...] [PRIVATE ...])
# A shared library named as its deliverable (libzeltjson -> libzeltjson.so) from the .cpp files of
# the current directory (or SOURCES), with public headers in _includes/.
function(zelt_add_library name)
    cmake_parse_arguments(ARG "STATIC;NO_QT" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    set(headers)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/_includes)
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/_includes/*)
    endif()
    if(ARG_STATIC)
        add_library(${name} STATIC ${sources} ${headers})
    else()
        add_library(${name} SHARED ${sources} ${headers})
    endif()
    string(REGEX REPLACE "^lib" "" output ${name})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/_includes)
        target_include_directories(${name} PUBLIC
            $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/_includes>
            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
        install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/_includes/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_NO_QT)
        zelt_target_defaults(${name} NO_QT)
    else()
        zelt_target_defaults(${name})
        zelt_moc_public_headers(${name} "${headers}")
    endif()
    if(NOT ARG_STATIC)
        install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
endfunction()

# Defaults of a test program made with add_executable (screen and Qt Quick Test programs): unity
# batches, moc, and the one precompiled header every test program shares.
function(zelt_test_target_defaults target)
    if(ZELT_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE zelttest GTest::gtest GTest::gmock)
    zelt_test_compile_defaults(${target})
endfunction()

# zelt_add_test(<name> SOURCES ... LIBS ... [GUI] [PROPERTIES <name> <value> ...])
# One GoogleTest executable discovered by CTest. GUI tests create a QGuiApplication and are
# discovered when they run, under the offscreen platform. PROPERTIES are further CTest properties
# of every discovered test (for instance RESOURCE_LOCK).
function(zelt_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE zelttest_guimain)
    else()
        target_link_libraries(${name} PRIVATE zelttest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} zelttest GTest::gtest GTest::gmock)
    if(ZELT_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    # Every test executable compiles with the same flags, so one precompiled header serves all.
    zelt_test_compile_defaults(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 ${ARG_PROPERTIES})
endfunction()

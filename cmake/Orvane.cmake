include(GNUInstallDirs)
include(GenerateExportHeader)
include(CMakePackageConfigHelpers)

# Adds every direct subdirectory of DIR that has a CMakeLists.txt, in name order.
function(orvane_add_subdirectories dir)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${dir}/${child})
        endif()
    endforeach()
endfunction()

# Where a decoration plug-in goes below an install prefix: the host adds the
# prefix's plug-in root to QCoreApplication's library paths.
set(ORVANE_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/plugins)
set(ORVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
set(ORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
set(ORVANE_GENERATED_INCLUDEDIR ${CMAKE_BINARY_DIR}/include)

# The one shared library a host links (Orvane::Views). Every folder made by
# orvane_add_library puts its objects into it, so the platform layers and
# the views exist once in a process: a test, a plug-in and the host all see
# the same process-wide objects (clock, modal seams, zoom timer).
function(orvane_add_views_library)
    set(stub ${CMAKE_BINARY_DIR}/orvane_views_stub.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// the folders' objects make up this library\n")
    endif()
    add_library(orvane_views SHARED ${stub})
    add_library(Orvane::Views ALIAS orvane_views)
    set_target_properties(orvane_views PROPERTIES
        OUTPUT_NAME OrvaneViews
        EXPORT_NAME Views
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    generate_export_header(orvane_views
        BASE_NAME orvane_views
        EXPORT_FILE_NAME ${ORVANE_GENERATED_INCLUDEDIR}/orvane_views_export.h)
    target_link_libraries(orvane_views PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    target_include_directories(orvane_views INTERFACE
        $<INSTALL_INTERFACE:${ORVANE_INSTALL_INCLUDEDIR}>)
    if(ORVANE_SANITIZE)
        # A sanitised library needs the sanitiser runtime first in the host.
        target_link_options(orvane_views INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
    endif()
    install(FILES ${ORVANE_GENERATED_INCLUDEDIR}/orvane_views_export.h
        DESTINATION ${ORVANE_INSTALL_INCLUDEDIR}/orvane)
endfunction()

# orvane_add_library(NAME [LIBS lib...] [PRIVATE_LIBS lib...])
# Every .cpp/.h in the current source folder, compiled once into the shared
# library Orvane::Views. NAME (with the alias Orvane::<Name>, "orvane_"
# dropped) is what tests and the demo link: the shared library plus the
# folder and its LIBS' folders as include directories, so a folder still
# sees only what it links. The folder's headers but the private *_p.h are
# installed under include/orvane/. A folder without sources yet still
# gives a target, so the libraries above it can link it.
function(orvane_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources MATCHES "\\.cpp")
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${empty} "// no sources yet\n")
        list(APPEND sources ${empty})
    endif()

    # Our own folders are linked by their object libraries, anything else
    # (imported targets, system libraries) as it is.
    set(object_libs)
    foreach(lib ${ARG_LIBS})
        if(lib MATCHES "::" OR lib MATCHES "^[-/$]")
            list(APPEND object_libs ${lib})
        else()
            list(APPEND object_libs ${lib}_objects)
        endif()
    endforeach()

    add_library(${name}_objects OBJECT ${sources})
    # Ninja reruns moc only for headers it already knew: when the folder
    # gained or lost a file, drop the moc stamp so the new headers are seen.
    set(source_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    set(known_sources "")
    if(EXISTS ${source_list})
        file(READ ${source_list} known_sources)
    endif()
    if(NOT known_sources STREQUAL "${sources}")
        file(WRITE ${source_list} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_objects_autogen/timestamp)
    endif()
    target_include_directories(${name}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ORVANE_GENERATED_INCLUDEDIR})
    target_compile_definitions(${name}_objects PRIVATE orvane_views_EXPORTS)
    target_link_libraries(${name}_objects PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${object_libs})
    if(ARG_PRIVATE_LIBS)
        target_link_libraries(${name}_objects PRIVATE ${ARG_PRIVATE_LIBS})
    endif()
    target_link_libraries(orvane_views PRIVATE ${name}_objects)

    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${ORVANE_GENERATED_INCLUDEDIR})
    target_link_libraries(${name} INTERFACE orvane_views ${ARG_LIBS})
    string(REGEX REPLACE "^orvane_" "" alias ${name})
    string(SUBSTRING ${alias} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${alias} 1 -1 rest)
    add_library(Orvane::${first}${rest} ALIAS ${name})

    set(public_headers ${sources})
    list(FILTER public_headers INCLUDE REGEX "\\.h$")
    list(FILTER public_headers EXCLUDE REGEX "_p\\.h$")
    if(public_headers)
        install(FILES ${public_headers} DESTINATION ${ORVANE_INSTALL_INCLUDEDIR}/orvane)
    endif()
endfunction()

# Installs the shared library, its CMake package and the decoration plug-in
# folder; call after every folder was added.
function(orvane_install_views)
    install(TARGETS orvane_views EXPORT OrvaneTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(EXPORT OrvaneTargets NAMESPACE Orvane:: FILE OrvaneTargets.cmake
        DESTINATION ${ORVANE_INSTALL_CMAKEDIR})
    install(DIRECTORY DESTINATION ${ORVANE_INSTALL_PLUGINDIR}/pim6/daybrook)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvaneConfig.cmake.in
        ${CMAKE_BINARY_DIR}/OrvaneConfig.cmake
        INSTALL_DESTINATION ${ORVANE_INSTALL_CMAKEDIR}
        PATH_VARS ORVANE_INSTALL_PLUGINDIR ORVANE_INSTALL_INCLUDEDIR)
    write_basic_package_version_file(${CMAKE_BINARY_DIR}/OrvaneConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_BINARY_DIR}/OrvaneConfig.cmake ${CMAKE_BINARY_DIR}/OrvaneConfigVersion.cmake
        DESTINATION ${ORVANE_INSTALL_CMAKEDIR})
endfunction()

# orvane_add_test(NAME SOURCES src... [LIBS lib...])
# A Qt Test executable run by CTest on the offscreen platform.
function(orvane_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test orvane_testsupport ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1"
        TIMEOUT 300)
endfunction()

# orvane_add_bench(NAME SOURCES src... [LIBS lib...]): built, never run by CTest.
function(orvane_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE orvane_benchsupport ${ARG_LIBS})
endfunction()

# The one place that finds Qt. Qt 5.15 is the default; -DZAVI_QT_MAJOR=6
# builds the same sources with Qt 6 (6.4 or later). Everything else links the
# versionless targets (Qt::Core, Qt::Widgets, ...), which both provide.
set(ZAVI_QT_MAJOR 5 CACHE STRING "Major version of Qt to build with (5 or 6)")
set_property(CACHE ZAVI_QT_MAJOR PROPERTY STRINGS 5 6)
if(ZAVI_QT_MAJOR STREQUAL "5")
    set(zavi_qt_minimum 5.15)
elseif(ZAVI_QT_MAJOR STREQUAL "6")
    set(zavi_qt_minimum 6.4)
else()
    message(FATAL_ERROR "ZAVI_QT_MAJOR must be 5 or 6, not '${ZAVI_QT_MAJOR}'")
endif()

# Svg is for the icon generator; DBus carries the desktop notifications on
# Linux; LinguistTools compiles the translations (translations/).
set(zavi_qt_components Core Gui Widgets Network Sql Svg Test LinguistTools)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND zavi_qt_components DBus)
endif()
find_package(Qt${ZAVI_QT_MAJOR} ${zavi_qt_minimum} REQUIRED COMPONENTS ${zavi_qt_components})
message(STATUS "Building with Qt ${Qt${ZAVI_QT_MAJOR}_VERSION}")

# QtTest hands every test the absolute build and source folders as compile
# definitions, for QFINDTESTDATA, which no test uses. They would make each
# clone's test objects differ, so a compiler cache could never reuse them.
get_target_property(zavi_qttest_definitions Qt${ZAVI_QT_MAJOR}::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER zavi_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt${ZAVI_QT_MAJOR}::Test PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "${zavi_qttest_definitions}")

# Nothing deprecated up to Qt 5.15 may be used, so that every call has a
# Qt 6 counterpart.
add_compile_definitions(QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

# zavi_add_embedded_resources(<name> <qrc>) makes zavi::<name> from a .qrc file.
# A compiled resource registers itself from a static initialiser that nothing
# references, so it must never sit in a static archive, where the linker would
# drop it. Its object file is passed on as a link item of an INTERFACE target
# instead: every executable that links zavi::<name>, directly or through a
# static layer, gets the object itself on its link line.
#
# qt_add_resources rather than AUTORCC: the generated source must be known
# when the build files are written, or consumers set up before the calling
# directory would see an object library without objects.
function(zavi_add_embedded_resources name qrc)
    qt_add_resources(sources ${qrc} OPTIONS --name zavi_${name})
    add_library(zavi_${name}_rcc OBJECT ${sources})
    target_link_libraries(zavi_${name}_rcc PRIVATE Qt::Core)
    set_target_properties(zavi_${name}_rcc PROPERTIES AUTOMOC OFF AUTORCC OFF)

    add_library(zavi_${name} INTERFACE)
    # Naming the object library as well orders its build before every consumer.
    target_link_libraries(zavi_${name} INTERFACE
        zavi_${name}_rcc $<TARGET_OBJECTS:zavi_${name}_rcc> Qt::Core)
    add_library(zavi::${name} ALIAS zavi_${name})
endfunction()

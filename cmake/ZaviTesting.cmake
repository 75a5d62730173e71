# zavi_add_qtests(LIBS <targets...> [DEFINITIONS <defs...>] [DEPENDS <targets...>])
# Turns every tst_*.cpp of the calling directory into one QtTest executable
# and one CTest entry. Each test gets its own settings directory so that no
# test reads or writes the developer's real configuration. DEFINITIONS are
# compile definitions of every test; DEPENDS are targets built before them
# (programs the tests run).
function(zavi_add_qtests)
    cmake_parse_arguments(ARG "" "" "LIBS;DEFINITIONS;DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(RELATIVE_PATH layer ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" layer "${layer}")
    foreach(source IN LISTS sources)
        get_filename_component(name ${source} NAME_WE)
        set(target ${layer}_${name})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt5::Test)
        if(ARG_DEFINITIONS)
            target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
        endif()
        if(ARG_DEPENDS)
            add_dependencies(${target} ${ARG_DEPENDS})
        endif()
        set(config_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
        add_test(NAME ${layer}/${name} COMMAND ${target})
        set_tests_properties(${layer}/${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_dir}/config;HOME=${config_dir}"
            TIMEOUT 300)
    endforeach()
endfunction()

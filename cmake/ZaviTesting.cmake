# zavi_add_qtests(LIBS <targets...> [DEFINITIONS <defs...>] [PATHS <NAME=path>...]
#                 [DEPENDS <targets...>])
# Turns every tst_*.cpp of the calling directory into one QtTest executable
# and one CTest entry. Each test gets its own settings directory so that no
# test reads or writes the developer's real configuration. DEFINITIONS are
# compile definitions of every test, PATHS files they need (see
# zavi_test_paths); DEPENDS are targets built before them (programs the tests
# run).

# CTest runs the tests in parallel, more at once than there are cores since
# most of them wait on timers, servers and child programs. A test that takes
# half a minute or more in some build states its usual seconds as its COST
# next to where it is added: a fresh build has no timings of its own yet, and
# the longest tests must start first, not hold up the end of the run.

# zavi_test_paths(<target> <NAME=path>...) defines NAME as the path's place
# relative to the test program, read with testPath() (tests/support/testpath.h).
# An absolute path would differ between checkouts and keep the compiler cache
# from reusing any test object in a fresh clone.
function(zavi_test_paths target)
    foreach(pair IN LISTS ARGN)
        string(FIND "${pair}" "=" eq)
        string(SUBSTRING "${pair}" 0 ${eq} name)
        math(EXPR from "${eq} + 1")
        string(SUBSTRING "${pair}" ${from} -1 path)
        target_compile_definitions(${target} PRIVATE
            ${name}="$<PATH:RELATIVE_PATH,${path},${CMAKE_CURRENT_BINARY_DIR}>")
    endforeach()
endfunction()

# Under ZAVI_SANITIZE every report ends the test with a failure, leaks
# included; only the leaks listed in tests/lsan.supp (system libraries) are
# let through. Allocation stacks are unwound in full so that a suppression
# can see which library made the allocation.
set(ZAVI_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

function(zavi_add_qtests)
    cmake_parse_arguments(ARG "" "" "LIBS;DEFINITIONS;PATHS;DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(RELATIVE_PATH layer ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" layer "${layer}")
    foreach(source IN LISTS sources)
        get_filename_component(name ${source} NAME_WE)
        set(target ${layer}_${name})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt::Test)
        if(ARG_DEFINITIONS)
            target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
        endif()
        zavi_test_paths(${target} ${ARG_PATHS})
        if(ARG_DEPENDS)
            add_dependencies(${target} ${ARG_DEPENDS})
        endif()
        set(config_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
        add_test(NAME ${layer}/${name} COMMAND ${target})
        # The program follows the system's language: every test sees English
        # texts whatever the developer's desktop speaks, and a test of
        # another language sets its own.
        set(environment "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_dir}/config;HOME=${config_dir};LANG=C.UTF-8;LC_ALL=C.UTF-8;LANGUAGE=")
        if(ZAVI_SANITIZE)
            list(APPEND environment ${ZAVI_SANITIZER_ENVIRONMENT})
        endif()
        set_tests_properties(${layer}/${name} PROPERTIES
            ENVIRONMENT "${environment}"
            TIMEOUT 300)
    endforeach()
endfunction()

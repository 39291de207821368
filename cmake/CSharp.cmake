find_program(MCS mcs REQUIRED)
set(RAVELIN_ASSEMBLY ${RAVELIN_LIB_DIR}/Ravelin.dll)

# add_csharp(<target> <file.dll or file.exe> SOURCES ... [OPTIONS ...])
# Anything but Ravelin.dll itself is compiled against it, and finds it at run time through MONO_PATH.
function(add_csharp target output)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;OPTIONS")
    set(depends ${arg_SOURCES})
    if(NOT output STREQUAL RAVELIN_ASSEMBLY)
        list(APPEND arg_OPTIONS -r:${RAVELIN_ASSEMBLY})
        list(APPEND depends assembly ${RAVELIN_ASSEMBLY})
    endif()
    if(output MATCHES "\\.dll$")
        list(APPEND arg_OPTIONS -target:library)
    endif()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${MCS} -optimize -unsafe -warnaserror -codepage:utf8 -out:${output} ${arg_OPTIONS} ${arg_SOURCES}
        DEPENDS ${depends}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

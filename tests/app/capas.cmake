# Fails when a file breaks the layering: the areas build on the core and never include the
# shell (shell/: main window, menus, start-up); the core (app/, with its Firebird layer and shared
# widgets) includes neither the shell nor an area.
set(areas "accounting|cash|masters|numbering|parties|receivables|printing|print|reports")

file(GLOB_RECURSE area_files ${ROOT}/accounting/*.[ch]* ${ROOT}/cash/*.[ch]* ${ROOT}/masters/*.[ch]*
     ${ROOT}/numbering/*.[ch]* ${ROOT}/parties/*.[ch]* ${ROOT}/receivables/*.[ch]*
     ${ROOT}/printing/*.[ch]* ${ROOT}/print/*.[ch]* ${ROOT}/reports/*.[ch]*)
file(GLOB_RECURSE core_files ${ROOT}/app/*.[ch]*)
file(GLOB shell_files ${ROOT}/shell/*.[ch]*)
# A check that finds nothing to read passes whatever the tree looks like.
foreach(layer area_files core_files shell_files)
    if(NOT ${layer})
        message(FATAL_ERROR "No sources found for ${layer} under ${ROOT}")
    endif()
endforeach()

set(faltas "")
function(check_includes pattern)
    foreach(f IN LISTS ARGN)
        file(STRINGS ${f} lines REGEX "^#include \"(${pattern})")
        if(lines)
            list(APPEND faltas "${f}: ${lines}")
        endif()
    endforeach()
    set(faltas ${faltas} PARENT_SCOPE)
endfunction()
check_includes("shell/" ${area_files})
check_includes("shell/|(${areas})/" ${core_files})

if(faltas)
    list(JOIN faltas "\n" texto)
    message(FATAL_ERROR "Includes across the layers:\n${texto}")
endif()

# Fails when a file breaks the layering: the areas build on the core and never include the
# shell (main window, menus, start-up); the core includes neither the shell nor an area.
set(shell "principal|menuprincipal|mnuventanas|aplicacion|acercade")
set(areas "accounting|cash|masters|numbering|parties|receivables|printing|print|reports")
set(core_files clave instalacion barraestado colores dm ventanas teclas entradas escritorio
    ventanalista panelbusqueda selectores
    modulossuite catalogo idencontrado)

set(faltas "")
file(GLOB_RECURSE area_files ${ROOT}/accounting/*.[ch]* ${ROOT}/cash/*.[ch]* ${ROOT}/masters/*.[ch]*
     ${ROOT}/numbering/*.[ch]* ${ROOT}/parties/*.[ch]* ${ROOT}/receivables/*.[ch]*
     ${ROOT}/printing/*.[ch]* ${ROOT}/print/*.[ch]* ${ROOT}/reports/*.[ch]*)
foreach(f IN LISTS area_files)
    file(STRINGS ${f} lines REGEX "^#include \"(${shell})\\.h\"")
    if(lines)
        list(APPEND faltas "${f}: ${lines}")
    endif()
endforeach()
foreach(name IN LISTS core_files)
    foreach(f ${ROOT}/app/${name}.h ${ROOT}/app/${name}.cpp)
        if(EXISTS ${f})
            file(STRINGS ${f} lines REGEX "^#include \"((${shell})\\.h|(${areas})/)")
            if(lines)
                list(APPEND faltas "${f}: ${lines}")
            endif()
        endif()
    endforeach()
endforeach()
if(faltas)
    list(JOIN faltas "\n" texto)
    message(FATAL_ERROR "Includes across the layers:\n${texto}")
endif()

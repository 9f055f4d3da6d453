# Run as: cmake -DCOMPILER=<c++> -DWORK=<folder> -P CStringLiteralTest.cmake
# Writes awkward values through lurv_c_string_literal into a header, compiles a program that
# prints them, and requires the printed text to be the value exactly.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CStringLiteral.cmake)

# One variable each: a list would take a value's final backslash as escaping the separator.
set(value0 "https://www.lurvanetto.example")
set(value1 "/home/a \"quoted\" checkout/build")
set(value2 "C:\\path\\with\\backslashes\\")
set(value3 "a \\\" b;c")
set(value4 "two\nlines\r")
set(value5 "$HOME `id` ' %s %n ??= */ /* ?")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(index RANGE 5)
    set(value "${value${index}}")
    lurv_c_string_literal(literal "${value}")
    file(WRITE ${WORK}/value.h "#define VALUE ${literal}\n")
    file(WRITE ${WORK}/print.cpp "#include <cstdio>\n#include \"value.h\"\nint main() { std::fputs(VALUE, stdout); }\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -Wall -Werror -o ${WORK}/print ${WORK}/print.cpp
        RESULT_VARIABLE compiled ERROR_VARIABLE compileErrors)
    if(NOT compiled EQUAL 0)
        message(FATAL_ERROR "value ${index} does not compile as ${literal}:\n${compileErrors}")
    endif()
    execute_process(COMMAND ${WORK}/print OUTPUT_VARIABLE printed)
    if(NOT printed STREQUAL value)
        message(FATAL_ERROR "value ${index} came back as [${printed}], wanted [${value}]")
    endif()
endforeach()
message(STATUS "every value came back unchanged")

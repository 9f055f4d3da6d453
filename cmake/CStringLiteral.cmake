# lurv_c_string_literal(OUT VALUE): sets OUT to a C string literal that holds VALUE exactly,
# its backslashes, double quotes, line breaks and question marks escaped, so build-time text
# (a checkout path, a configured address) can neither break the literal nor change what it says.
function(lurv_c_string_literal out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    # "??" could start a trigraph for a C compiler.
    string(REPLACE "?" "\\?" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

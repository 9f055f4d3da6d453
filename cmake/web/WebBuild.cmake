# Settings for every target of the browser build (Emscripten 3.1.6; see Toolchain.cmake).

# The standard <coroutine> and floating-point <charconv> this toolchain's C++ library lacks.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
# C++ exceptions are caught (the JSON and file readers report errors by throwing), and the
# coroutines' symmetric transfer needs real tail calls.
add_compile_options(-fexceptions $<$<COMPILE_LANGUAGE:CXX>:-mtail-call>)
# The compiler finds the coroutine traits under the pre-standard name through include/coroutine
# and says so at every coroutine.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions -mtail-call)

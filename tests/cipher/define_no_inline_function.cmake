# cmake -D NM=nm -D OBJECTS=a.o:b.o -P define_no_inline_function.cmake
# Fails, naming them, when any of the objects defines a weak symbol: an inline function or a
# template instantiation that other objects may define too, one copy of which the linker keeps.
string(REPLACE ":" ";" objects "${OBJECTS}")
set(found "")
foreach(object IN LISTS objects)
  execute_process(COMMAND ${NM} --defined-only --demangle ${object}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]* [WVu] [^\n]*" weak "${symbols}")
  foreach(symbol IN LISTS weak)
    string(APPEND found "\n  ${object}: ${symbol}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Weak (inline or template) definitions in objects built for a wider instruction set:${found}")
endif()
list(LENGTH objects count)
message(STATUS "${count} objects, no weak definition")

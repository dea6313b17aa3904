# Run by CPack on its staging folder once the files are installed and stripped: removes from the
# programs what dh_strip removes besides the symbols, the .comment and .note sections that the
# compilers and the C library's start files leave (lintian: binary-has-unneeded-section).
file(GLOB programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "StripNotes: no programs in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_QUORVEL_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

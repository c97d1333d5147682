# Run by CPack on the tree it is about to pack: strips the executables as Debian's own packaging does,
# dropping the compilers' notes (.comment, .note) that plain strip keeps.
file(GLOB_RECURSE executables LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(executable ${executables})
  execute_process(COMMAND "${CPACK_STRIP_PROGRAM}" --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${executable}" RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "could not strip ${executable}")
  endif()
endforeach()
if(NOT executables)
  message(FATAL_ERROR "no executable to strip under ${CPACK_TEMPORARY_DIRECTORY}")
endif()

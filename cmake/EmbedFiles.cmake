# Generates a C++ source that holds the text of the given files, so that the factory
# configuration has one source of truth (data/factory) and still works without files.
#
#   mirel5_embed_files(OUTPUT <cpp> NAMESPACE <ns> FUNCTION <name> FILES <f>...)
# defines `std::string_view <ns>::<name>(std::string_view fileName)` returning the
# file's text, or an empty view for an unknown name.
function(mirel5_embed_files)
  cmake_parse_arguments(EMB "" "OUTPUT;NAMESPACE;FUNCTION" "FILES" ${ARGN})
  add_custom_command(
    OUTPUT ${EMB_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${EMB_OUTPUT} -DNAMESPACE=${EMB_NAMESPACE}
            -DFUNCTION=${EMB_FUNCTION} "-DFILES=${EMB_FILES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    DEPENDS ${EMB_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    COMMENT "Embedding factory configuration files"
    VERBATIM)
endfunction()

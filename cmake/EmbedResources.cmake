# embed_resources(<target> FUNCTION <name> FILES <RESOURCE_NAME>=<file> ...)
#
# Compiles the files into <target> as byte arrays. With REGISTER the generated unit also enters each
# one into the process-wide resource registry while the binary is loaded (form descriptions, found by
# class name from any module); with FUNCTION it defines `std::span<const ResourceEntry> <name>()`,
# visible only inside that binary (a module's own type library, which must not clash with another
# module's resource of the same name).
function(embed_resources target)
  cmake_parse_arguments(ER "REGISTER" "FUNCTION" "FILES" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  set(body "// Generated from the resource files of ${target}; do not edit.\n#include \"platform/sysutils/Resources.h\"\n#include <span>\nnamespace {\n")
  set(entries "")
  set(index 0)
  set(deps "")
  foreach(item IN LISTS ER_FILES)
    string(REPLACE "=" ";" parts "${item}")
    list(GET parts 0 res_name)
    list(GET parts 1 res_file)
    get_filename_component(res_path "${res_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND deps "${res_path}")
    # Messages name the file from the source root: the binary is the same wherever it was built.
    file(RELATIVE_PATH res_shown "${PROJECT_SOURCE_DIR}" "${res_path}")
    file(READ "${res_path}" hex HEX)
    string(LENGTH "${hex}" hex_len)
    math(EXPR size "${hex_len} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const unsigned char data${index}[] = {${bytes} 0};\n")
    string(APPEND entries "  {\"${res_name}\", reinterpret_cast<const char*>(data${index}), ${size}, \"${res_shown}\"},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body "const ResourceEntry entries[] = {\n${entries}};\n")
  if(ER_REGISTER)
    string(APPEND body "const ResourceRegistration registration{entries};\n")
  endif()
  string(APPEND body "}  // namespace\n")
  if(ER_FUNCTION)
    string(APPEND body "__attribute__((visibility(\"hidden\"))) std::span<const ResourceEntry> ${ER_FUNCTION}() { return entries; }\n")
  endif()
  file(GENERATE OUTPUT "${out}" CONTENT "${body}")
  # Data only: a sanitizer would write the generated file's path, in the build folder, into the binary.
  set_source_files_properties("${out}" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deps})
  target_sources(${target} PRIVATE "${out}")
endfunction()

# embed_form_descriptions(<target>): every *.form of the calling folder, each as a resource named
# after the class its first line declares, in capitals (`object fr_DocView: Tfr_DocView` gives
# TFR_DOCVIEW), registered while the binary is loaded. They are embedded compiled
# (platform/vcl/CompiledForm.h), so that no start of the program parses them; a description that
# does not parse stops the build with the reader's message.
function(embed_form_descriptions target)
  file(GLOB forms CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.form")
  if(NOT forms)
    return()
  endif()
  set(arguments "")
  foreach(form IN LISTS forms)
    file(STRINGS "${form}" first_line LIMIT_COUNT 1)
    if(NOT first_line MATCHES "^(object|inherited)[ \t]+[A-Za-z0-9_]+[ \t]*:[ \t]*([A-Za-z0-9_]+)")
      message(FATAL_ERROR "${form}: the first line must be `object Name: TClass` or `inherited Name: TClass`")
    endif()
    string(TOUPPER "${CMAKE_MATCH_2}" resource)
    file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${form}")
    list(APPEND arguments "${resource}" "${form}" "${shown}")
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_forms.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND compile_form_descriptions "${out}" ${arguments}
    DEPENDS compile_form_descriptions ${forms}
    COMMENT "Compiling the form descriptions of ${target}"
    VERBATIM)
  # Data only: a sanitizer would write the generated file's path, in the build folder, into the binary.
  set_source_files_properties("${out}" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all")
  target_sources(${target} PRIVATE "${out}")
endfunction()

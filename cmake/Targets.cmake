# The project's own kinds of target. Every library has an alias userprop::<name> (userprop_host_ui is
# userprop::host_ui), and links name the aliases: a misspelt alias stops CMake, where a misspelt
# plain name would be taken for a system library and fail only when linking, or not at all.

# userprop_runtime_dependencies(<out> <dependencies...>): for a part of the runtime, the parts it depends on
# as object libraries (their usage requirements, not a second copy of the runtime).
function(userprop_runtime_dependencies out)
  set(result "")
  foreach(dependency IN LISTS ARGN)
    if(NOT dependency MATCHES "^userprop::(.+)$")
      list(APPEND result ${dependency})
      continue()
    endif()
    set(part userprop_${CMAKE_MATCH_1}_objects)
    if(TARGET ${part})
      list(APPEND result ${part})
    elseif(TARGET ${dependency})
      list(APPEND result ${dependency})
    else()
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no target ${dependency} (is its folder added before this one?)")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# userprop_library(<target> DEPENDS <targets...>)
# Builds every .cpp of the calling folder as one part of the shared runtime that the host program
# and the module load (userprop_runtime_library below); headers are included from the source root
# ("platform/xml/XmlDocument.h"), so a path names its layer. <target> is what users link: it brings
# the whole runtime, so that every global (the stores, the channel) exists once in a process.
function(userprop_library target)
  cmake_parse_arguments(UL "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  userprop_runtime_dependencies(dependencies ${UL_DEPENDS})
  add_library(${target}_objects OBJECT ${sources})
  target_include_directories(${target}_objects PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target}_objects PUBLIC ${dependencies})
  set_target_properties(${target}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE userprop_runtime)
  string(REGEX REPLACE "^userprop_" "" short "${target}")
  add_library(userprop::${short} ALIAS ${target})
  set_property(GLOBAL APPEND PROPERTY USERPROP_RUNTIME_PARTS ${target}_objects)
endfunction()

# userprop_runtime_library(): the one shared library of every userprop_library part. One library
# instead of ten is what keeps start-up cheap: each library costs the dynamic linker a load and a
# symbol look-up for every function it calls in another one.
function(userprop_runtime_library)
  get_property(parts GLOBAL PROPERTY USERPROP_RUNTIME_PARTS)
  add_library(userprop_runtime SHARED)
  target_link_libraries(userprop_runtime PUBLIC ${parts})
  # References inside the runtime bind at link time, its data's too: its own type information and
  # virtual tables are some 400 symbols that the dynamic linker would otherwise look up at every
  # start. Nothing outside replaces its functions, and no program may define data the runtime writes
  # (tests/app/RuntimeBindingTest.cpp), which would leave the runtime a copy of its own.
  target_link_options(userprop_runtime PRIVATE "LINKER:-Bsymbolic")
endfunction()

# userprop_object_library(<target> DEPENDS ...): the folder's sources and form descriptions as an
# object library, so that the module and the tests both take every object, resources included.
function(userprop_object_library target)
  cmake_parse_arguments(UOL "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} OBJECT ${sources})
  string(REGEX REPLACE "^userprop_" "" short "${target}")
  add_library(userprop::${short} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${UOL_DEPENDS})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  embed_form_descriptions(${target})
endfunction()

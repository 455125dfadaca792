# Snowball's stemmers (Debian's libstemmer-dev), which ships no CMake or pkg-config file of its own.
# Defines Stemmer::Stemmer, which gives the header and the name the library is loaded by at run time
# (USERPROP_STEMMER_LIBRARY, its soname): the program opens it when it first needs it rather than
# linking it.
find_path(Stemmer_INCLUDE_DIR libstemmer.h)
find_library(Stemmer_LIBRARY NAMES stemmer)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Stemmer REQUIRED_VARS Stemmer_LIBRARY Stemmer_INCLUDE_DIR)
if(Stemmer_FOUND AND NOT TARGET Stemmer::Stemmer)
  # The soname is the name of the link the runtime package installs beside the file itself.
  file(GLOB Stemmer_SONAMES "${Stemmer_LIBRARY}.[0-9]*")
  list(FILTER Stemmer_SONAMES EXCLUDE REGEX "\\.[0-9]+\\.[0-9]+$")
  list(GET Stemmer_SONAMES 0 Stemmer_SONAME_PATH)
  get_filename_component(Stemmer_SONAME "${Stemmer_SONAME_PATH}" NAME)
  add_library(Stemmer::Stemmer INTERFACE IMPORTED)
  set_target_properties(Stemmer::Stemmer PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${Stemmer_INCLUDE_DIR}"
                        INTERFACE_COMPILE_DEFINITIONS "USERPROP_STEMMER_LIBRARY=\"${Stemmer_SONAME}\""
                        INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS}")
endif()
mark_as_advanced(Stemmer_INCLUDE_DIR Stemmer_LIBRARY)

# Where things go, in the build tree and installed alike: the program in bin/, and its libraries and
# the module in a private folder, lib/userprop/ under the GNU library folder (lib/x86_64-linux-gnu/userprop
# with the prefix /usr on Debian). They are no public API, so nothing else should find them by the
# linker's search path. The build tree has the same shape, so the host finds its module the same way
# in both, and RUNPATHs are relative ($ORIGIN): a tree, built or installed, works wherever it is moved.
include(GNUInstallDirs)

foreach(dir IN ITEMS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix (it is ${${dir}}): the installed tree is relocatable")
  endif()
endforeach()

# The menu entry (share/applications/<id>.desktop), its icon and the AppStream component share this id.
set(USERPROP_DESKTOP_ID org.example.userprop)

set(USERPROP_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/userprop")
file(RELATIVE_PATH USERPROP_PRIVATE_LIBDIR_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}" "/${USERPROP_PRIVATE_LIBDIR}")

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${USERPROP_PRIVATE_LIBDIR}")

# The build tree uses the installed RUNPATHs too: installing copies the files and changes nothing in them.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/${USERPROP_PRIVATE_LIBDIR_FROM_BINDIR}")

# userprop_library_runpaths(<directory>): every shared library and module defined under <directory>
# finds its siblings in its own folder. Programs keep CMAKE_INSTALL_RPATH, bin/ → the private folder.
function(userprop_library_runpaths directory)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    userprop_library_runpaths("${subdirectory}")
  endforeach()
endfunction()

# Folders made by an install are 0755 whatever the umask, as every installed folder is.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

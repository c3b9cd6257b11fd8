# Library code includes from the libraries' folders alone: its include path is a folder of the
# build that holds a link to each library's folder, not the project's root, from which tests/,
# bench/ and any folder added later would be reachable, unread by cmake/checklayers.sh (the
# ctest case layers holds each library's and program's include path to this).
set(library_include ${CMAKE_BINARY_DIR}/libraries)
file(MAKE_DIRECTORY ${library_include})

# subsystem_library(name [DEPENDS lib...]): a static library from every .cpp of the directory,
# which is linked into the libraries' include folder under the directory's name. A directory
# without sources yet gives an interface library, so later libraries can link it.
function(subsystem_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${library_include}/${folder} SYMBOLIC)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${library_include})
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${library_include})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# The binaries name their sources relative to the source and build folders (in the debug
# information and in the file names of assertions), so no folder of the machine that built them
# is kept in them. The build folder's map comes last so that it wins where both match.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

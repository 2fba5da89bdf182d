# Each folder of the code is a library of its own, and its headers are reached as
# "<folder>/<name>.h" (for example "common/result_reader.h"). A library's public include
# directory holds nothing but a link to its own folder, so a file can include only the
# libraries its target links: an include of a higher layer fails to compile.

# Gives TARGET the public include directory that exposes FOLDER (relative to the source
# root, e.g. "engine/preprocessing") under its own path.
function(kivo_layer_includes TARGET FOLDER)
  set(layer_root "${PROJECT_BINARY_DIR}/layers/${TARGET}")
  get_filename_component(link_parent "${layer_root}/${FOLDER}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT EXISTS "${layer_root}/${FOLDER}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${FOLDER}" "${layer_root}/${FOLDER}" SYMBOLIC)
  endif()
  target_include_directories(${TARGET} PUBLIC "${layer_root}")
endfunction()

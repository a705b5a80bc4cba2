# The framework is built once as an object library and linked into the product and the test libraries.
file(GLOB_RECURSE QVN_FRAMEWORK_SRC CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/foundation/*.cpp
  ${CMAKE_SOURCE_DIR}/src/framework/*.cpp
  ${CMAKE_SOURCE_DIR}/src/netlist/*.cpp)
file(GLOB_RECURSE QVN_MODEL_SRC CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/models/*.cpp)

if(WIN32)
  # The library's own formatter in place of msvcrt's.
  list(APPEND QVN_FRAMEWORK_SRC ${CMAKE_SOURCE_DIR}/src/win32/format.cpp)
endif()
add_library(qvnframework OBJECT ${QVN_FRAMEWORK_SRC})
if(NOT WIN32)
  # Without unique symbols the dynamic loader can really unload the library, so the
  # host can load it again and its static destructors run at unload as on Windows.
  target_compile_options(qvnframework PUBLIC $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique> -fvisibility=hidden)
  target_link_libraries(qvnframework PUBLIC qvnwin32)
endif()

# A module library named exactly as the product: no prefix, the suffix ".dll" on every platform.
function(qvn_model_library target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll")
  target_link_libraries(${target} PRIVATE qvnframework)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
      -Wl,--exclude-all-symbols -Wl,--no-undefined)
    target_link_libraries(${target} PRIVATE user32 ole32 oleaut32 shlwapi)
  else()
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique> -fvisibility=hidden)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

if(NOT QVN_FUZZ)
  qvn_model_library(TovelPDK_Models ${QVN_MODEL_SRC})
  set_target_properties(TovelPDK_Models PROPERTIES OUTPUT_NAME TovelPDK_Models)
endif()

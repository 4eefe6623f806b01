# cmake -DBUILD_DIR=… -DPREFIX=… -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

foreach(expected bin/vemora lib/vemora/Vemora lib/vemora/lib/libApp.so lib/vemora/lib/libEngine.so
        lib/vemora/assets/lang/en.json share/applications/vemora.desktop
        share/icons/hicolor/512x512/apps/vemora.png)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()

file(READ ${PREFIX}/share/applications/vemora.desktop entry)
foreach(line "Exec=vemora" "Icon=vemora" "Type=Application")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

file(REAL_PATH ${PREFIX}/bin/vemora program)
if(NOT program STREQUAL ${PREFIX}/lib/vemora/Vemora)
  message(FATAL_ERROR "bin/vemora leads to ${program}")
endif()

# Every library must be found from the installed place alone, not from the build folder.
file(GLOB plugins ${PREFIX}/lib/vemora/lib/plugins/*.so)
foreach(binary ${program} ${PREFIX}/lib/vemora/lib/libApp.so ${plugins})
  execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE linked)
  if(linked MATCHES "not found")
    message(FATAL_ERROR "${binary} misses a library:\n${linked}")
  endif()
  execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic)
  if(dynamic MATCHES "${BUILD_DIR}")
    message(FATAL_ERROR "${binary} still looks for libraries in the build folder")
  endif()
endforeach()

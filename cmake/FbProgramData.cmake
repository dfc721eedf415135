# The read-only files the programs ship with, under the names the programs look for. The build
# stages them in <build>/share/quenorfb/ and `cmake --install` puts them in
# <prefix>/share/quenorfb/: the programs find them at the same place relative to themselves in
# both trees (src/core/common/ProgramData.h). The field rules, the readings and the help of
# 分班巧手 are compiled into the programs and need no file.
set(FB_INSTALL_DATADIR "share/quenorfb")
set(FB_STAGED_DATADIR "${PROJECT_BINARY_DIR}/${FB_INSTALL_DATADIR}")

# Pairs: source file (relative to the project root), shipped name.
set(_fb_program_data
  "data/templates/RETTMP"  "RETTMP"
  "data/app/Welcome.html"  "Welcome.html"
  "data/app/intro.jpg"     "分班实测验证截图.jpg")

set(_fb_staged)
list(LENGTH _fb_program_data _fb_count)
math(EXPR _fb_last "${_fb_count} - 1")
foreach(i RANGE 0 ${_fb_last} 2)
  math(EXPR j "${i} + 1")
  list(GET _fb_program_data ${i} _fb_source)
  list(GET _fb_program_data ${j} _fb_name)
  add_custom_command(OUTPUT "${FB_STAGED_DATADIR}/${_fb_name}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/${_fb_source}"
            "${FB_STAGED_DATADIR}/${_fb_name}"
    DEPENDS "${PROJECT_SOURCE_DIR}/${_fb_source}"
    VERBATIM)
  list(APPEND _fb_staged "${FB_STAGED_DATADIR}/${_fb_name}")
  install(FILES "${PROJECT_SOURCE_DIR}/${_fb_source}" DESTINATION "${FB_INSTALL_DATADIR}"
          RENAME "${_fb_name}")
endforeach()
# Programs that read these files depend on this target.
add_custom_target(fb_program_data DEPENDS ${_fb_staged})

# One interface target that every QuenorFB target links: language level, warnings, sanitizers.
add_library(fb_common INTERFACE)
target_compile_features(fb_common INTERFACE cxx_std_20)
target_compile_options(fb_common INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:${FB_WERROR}>>:-Werror>)
target_compile_definitions(fb_common INTERFACE
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
  FB_VERSION="${PROJECT_VERSION}"
  FB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(FB_SANITIZERS)
  target_compile_options(fb_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(fb_common INTERFACE -fsanitize=address,undefined)
endif()
set(CMAKE_CXX_EXTENSIONS OFF)

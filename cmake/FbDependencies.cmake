# Every third-party dependency is a Debian package installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(_fb_qt_components Core Sql Network)
if(FB_BUILD_GUI)
  list(APPEND _fb_qt_components Gui Widgets PrintSupport)
endif()
if(BUILD_TESTING)
  list(APPEND _fb_qt_components Test)
endif()
find_package(Qt6 REQUIRED COMPONENTS ${_fb_qt_components})
qt_standard_project_setup()

# libzip's CMake config wants /usr/bin/zipcmp; its pkg-config file works.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# libxlsxwriter's .pc reports "Version: 4": never version-check it here.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(pugixml REQUIRED)
find_package(CURL REQUIRED)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

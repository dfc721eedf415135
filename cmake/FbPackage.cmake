# Menu entries, icons, AppStream data and the Debian package. After a build,
#   cmake --build build --target package     (or: cd build && cpack -G DEB)
# writes quenorfb_<version>-<release>_<arch>.deb. An installed package is updated by the package
# manager: the package alone carries the marker that switches the self-update step off
# (src/update/PackageManaged.h), so a `cmake --install` into a folder of one's own keeps it.
set(_fb_pkg "${PROJECT_SOURCE_DIR}/packaging")

# Menu entries only for a build that has the windowed programs.
if(FB_BUILD_GUI)
  install(FILES "${_fb_pkg}/org.quenorfb.QuenorFB.desktop" "${_fb_pkg}/org.quenorfb.fbqs.desktop"
          DESTINATION share/applications)
  install(FILES "${_fb_pkg}/org.quenorfb.QuenorFB.metainfo.xml" DESTINATION share/metainfo)
  foreach(icon quenorfb quenorfb-fbqs)
    install(FILES "${_fb_pkg}/icons/${icon}.svg" DESTINATION share/icons/hicolor/scalable/apps)
    foreach(size 16 24 32 48 64 128 256)
      install(FILES "${_fb_pkg}/icons/${size}/${icon}.png" DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endforeach()
endif()

# Debian wants the copyright and a changelog compressed to the maximum, without a time stamp.
set(_fb_changelog "${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz")
add_custom_command(OUTPUT "${_fb_changelog}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
  COMMAND gzip -9 -n -c "${_fb_pkg}/changelog.Debian" > "${_fb_changelog}"
  DEPENDS "${_fb_pkg}/changelog.Debian")
add_custom_target(fb_package_changelog ALL DEPENDS "${_fb_changelog}")
install(FILES "${_fb_pkg}/copyright" "${_fb_changelog}" DESTINATION share/doc/quenorfb
        COMPONENT package EXCLUDE_FROM_ALL)
install(FILES "${_fb_pkg}/package-managed" DESTINATION "${FB_INSTALL_DATADIR}"
        COMPONENT package EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME "quenorfb")
set(CPACK_PACKAGE_VENDOR "QuenorFB developers")
set(CPACK_PACKAGE_CONTACT "QuenorFB developers <packages@quenorfb.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "divides an intake of new students into balanced classes")
set(CPACK_PACKAGE_DESCRIPTION
"QuenorFB divides a school's intake of new students into classes (分班). A
teacher imports the student list from a workbook, chooses the number of
classes, and the program places every student so that class averages, high
and low marks, categories such as gender, keep-apart groups and preset classes
all come out fair; the result is reviewed, adjusted and exported to a workbook.
.
The package holds the windowed program QuenorFB (智能分班), the command-line
programs quenorfb and quenorfb-admin, and the stand-alone program 分班巧手
(fbqs) with the classic methods (S-shaped dealing, fast and slow classes).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "quenorfb")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Everything installed by default, plus the files only the package carries.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")

set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from dpkg-shlibdeps; these are loaded at run time or are data: the Qt SQL
# drivers of the embedded and the central store, a font that has the hanzi, Qt's own Chinese
# texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
# Opening the exported workbook and the web pages; 分班巧手 reads Access files through mdbtools.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, mdbtools")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")

include(CPack)
